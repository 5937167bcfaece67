#pragma once
// Finding the headings of a text, to make bookmarks of them.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/marks.h"

namespace pdb {

// Which lines of a text are headings.
struct HeadingRule {
    enum class Kind {
        Pattern,    // a line in which `pattern` finds a match
        Capitals,   // a line with a letter and no small letter, a blank line (or the
                    // start or end of the text) before and after it
    };
    Kind kind = Kind::Pattern;
    // A regular expression in the ECMAScript syntax without back-references and
    // look-around, Windows-1252 bytes, matched against one line at a time without its
    // line end: "^" and "$" are the line's start and end.
    std::string pattern;
};

// A ready rule for the usual forms of heading, with its name for the command line and
// its description for a list of choices.
struct ReadyHeadingRule {
    const char* name;           // "chapter", "part", "roman", "capitals", "markdown"
    const char* description;    // "Lines beginning \"Chapter\" or \"CHAPTER\"", ...
    HeadingRule rule;
};
const std::vector<ReadyHeadingRule>& readyHeadingRules();

// The ready rule named `name` (letter case ignored); nullptr when there is none.
const HeadingRule* readyHeadingRule(const std::string& name);

// Lines longer than this many bytes are never headings; a pattern never sees them. A
// pattern is matched by an automaton that steps through the line once (no
// backtracking), in time proportional to the line, so it holds no back-reference and
// does not look ahead or behind.
constexpr size_t kMaxHeadingLineLength = 400;

// The deepest a pattern may nest its groups, and the most times it may repeat a part,
// counting repetitions inside repetitions ("(a{10}){20}" repeats "a" 200 times).
constexpr size_t kMaxPatternNesting = 100;
constexpr size_t kMaxPatternRepetition = 1000;

// Asked now and then during a search; true ends the search there.
using HeadingSearchStopped = std::function<bool()>;

// Every heading of `text` (Windows-1252 bytes; lines end with a carriage return and a
// line feed, a line feed or a carriage return) by `rule`, as bookmarks in text order: the
// position is the start of the line, the caption the line without the blanks and tabs
// around it and without a leading Markdown marker ("#" to "######" and a blank), cut to
// the 16 characters a caption holds. A heading whose caption would be empty is passed
// over; one whose caption readers would take for the mark of a link (isReservedCaption)
// gets a "." after it.
//
// Fails with errBadArgument and a sentence for the user when the pattern is empty, is
// not a regular expression, holds a back-reference or a look-around, nests or repeats
// past the limits above, or would take too much memory to match; nothing is found then.
// An empty text finds nothing and still checks the pattern. When `stopped` answers true,
// the search ends and returns the headings found before that line.
Result<std::vector<Bookmark>> findHeadings(const std::string& text, const HeadingRule& rule,
                                           const HeadingSearchStopped& stopped = {});

}  // namespace pdb
