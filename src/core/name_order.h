#pragma once
// The order of document names in the documents list, which keeps a series in its order.

#include <string>

namespace pdb {

// True when the document name `a` comes before `b`. Names compare as Windows-1252 bytes,
// case-sensitively, except that the letters of a series (a last word of capitals A to Z
// after a blank, see seriesName) compare as the series runs: "Book Z" comes before
// "Book AA", and "Book B" right after "Book A". A series cuts its base name shorter as
// its letters grow, so the part before the letters is compared by the characters that
// every part of a series keeps (those of a name with three letters) before the letters
// are.
bool documentNameLess(const std::string& a, const std::string& b);

}  // namespace pdb
