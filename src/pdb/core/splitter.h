#pragma once
// Cutting a plain text file into a series of new documents below a maximum size.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "error.h"

namespace pdb {

// The characters of a base name that the series uses, as many as the Load File dialog
// takes.
constexpr size_t kMaxBaseNameChars = 30;

// Why `baseName` cannot name a series, as a sentence for the user; empty when it can.
// Refused: an empty or blank-only name, a name beginning with "." (its files would be
// hidden, and the file lists pass over hidden files) and a name holding a character a
// file name cannot hold (a control character or one of / \ : * ? " < > |).
std::string baseNameProblem(const std::string& baseName);

// The letters of the n-th file of a series (from 0): "A" to "Z", then "AA", "AB", ...
std::string seriesLetters(int n);

// The file name of the n-th file: the base name's first kMaxBaseNameChars characters,
// a blank, the letters and ".pdb".
std::string seriesFileName(const std::string& baseName, int n);

// The database name of the n-th file: the base name, a blank and the letters, the base
// cut so that the whole name fits the 31 characters a database name can hold.
std::string seriesName(const std::string& baseName, int n);

// Told after each file of a series is written: the source bytes cut so far and in all.
// Answers false to stop the cut there.
using SplitProgress = std::function<bool(size_t doneBytes, size_t totalBytes)>;

// Cuts the bytes of `textPath` into documents named seriesName(baseName, n), written to
// `directory` as seriesFileName(baseName, n) (the file name in UTF-8). Each file takes
// 4096-byte records while its length is at most maxSize - 5000, and at least one
// record; it never takes more records than its reserved record list holds (maxSize /
// 1024 + 1 text records, and a file at most kMaxRecordCount records in all).
//
// The files are made and written one at a time through a FileSeries: each is whole on
// disk before the old file of its path is replaced, and a failure puts back every file
// this cut had written. Returns the paths written, in order, each as `directory` joined
// with the file name; when `progress` stops the cut, the files written so far, which
// stay. A base name that baseNameProblem() refuses fails with errBadFileName, and an
// empty `directory` with errPathNotFound, before anything is written.
Result<std::vector<std::string>> splitTextFile(const std::string& textPath, const std::string& directory,
                                               const std::string& baseName, int32_t maxSize,
                                               const SplitProgress& progress = {});

// "5K" to "90K" (a number and K, times 1024) or a plain number of bytes; 0 when the text
// is neither.
int32_t parseMaxSize(const std::string& text);

}  // namespace pdb
