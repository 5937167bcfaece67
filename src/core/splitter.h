#pragma once
// Cutting a plain text file into a series of new documents below a maximum size.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/headings.h"
#include "core/io/file_replace.h"
#include "core/text_encoding.h"

namespace pdb {

// The characters of a base name that the series uses, as many as the Load File dialog
// takes.
constexpr size_t kMaxBaseNameChars = 30;

// Why `name` cannot be a document's database name, as a sentence for the user; empty
// when it can. Refused: a name holding a control character (ansi::hasControlCharacter),
// which a grid or a listing would show as a line break or not at all.
std::string documentNameProblem(const std::string& name);

// Why `baseName` cannot name a series, as a sentence for the user; empty when it can.
// Refused: an empty or blank-only name, a name that documentNameProblem() refuses, a
// name beginning with "." (its files would be hidden, and the file lists pass over
// hidden files) and a name holding a character a file name cannot hold (one of
// / \ : * ? " < > |).
std::string baseNameProblem(const std::string& baseName);

// Why a series named `baseName` cannot be written to `directory`, before anything is
// read: errBadFileName for a base name that baseNameProblem() refuses, errPathNotFound
// (naming `source`, the file to be cut) for an empty directory; nothing when it can.
std::optional<Error> seriesTargetProblem(const std::string& directory, const std::string& baseName,
                                         const std::string& source);

// The letters of the n-th file of a series (from 0): "A" to "Z", then "AA", "AB", ...
std::string seriesLetters(int n);

// The file name of the n-th file: the base name's first kMaxBaseNameChars characters,
// a blank, the letters and ".pdb".
std::string seriesFileName(const std::string& baseName, int n);

// The database name of the n-th file: the base name, a blank and the letters, the base
// cut so that the whole name fits the 31 characters a database name can hold.
std::string seriesName(const std::string& baseName, int n);

// Told as a cut goes on, from its start: the steps done so far and in all, never fewer
// than told before. Each byte of the text file is one step for reading it, one for each
// of the two passes of its conversion (toWindows1252), four for the compression of the
// documents and two for writing them, each about the share of the time it takes: the
// steps in all are kCutStepsPerByte times the file's size. Answers false to stop the cut
// there.
using SplitProgress = std::function<bool(size_t doneSteps, size_t totalSteps)>;
constexpr size_t kCutStepsPerByte = 9;

// Told the paths of a series' files, in order, once they are made and before any is
// written; answers false to write none of them, as when the user will not have existing
// files replaced.
using SeriesApproval = std::function<bool(const std::vector<std::string>& paths)>;

// Whether the series `files` is to be written: true without `approve`, else its answer.
bool seriesApproved(const std::vector<FileWrite>& files, const SeriesApproval& approve);

// Cuts the text of `textPath`, its bytes read in `encoding` (toWindows1252), into
// documents named seriesName(baseName, n), written to `directory` as
// seriesFileName(baseName, n) (the file name in UTF-8). Sizes count the converted text.
// `replacedChars`, when given, receives the count of characters written as '?'. Each file takes
// 4096-byte records while its length is at most maxSize - 5000, and at least one
// record; it never takes more records than its reserved record list holds (maxSize /
// 1024 + 1 text records, and a file at most kMaxRecordCount records in all).
//
// Every file is made in memory first, then all are written by replaceFiles(): all or
// none, each replacing any file of that path. Returns the paths written, in order, each
// as `directory` joined with the file name. What seriesTargetProblem() refuses fails
// before anything is read or written; a failure while writing leaves the files
// as they were, or lists in Error::changedFiles those it could not put back.
//
// Stopped by `progress` before the files are written, or refused by `approve`, the cut
// writes nothing and returns no path; stopped while they are written, it puts in place the
// files written so far, each whole, writes no other, and returns the paths of those it
// kept.
//
// With `headings`, each file gets a bookmark for each heading (findHeadings over the
// whole converted text) whose line begins in its text, at that place of its text; the
// bookmark records count towards the file's size and its record list. A pattern that
// findHeadings() refuses fails before anything is written.
Result<std::vector<std::string>> splitTextFile(const std::string& textPath, const std::string& directory,
                                               const std::string& baseName, int32_t maxSize,
                                               TextEncoding encoding = TextEncoding::Detect,
                                               size_t* replacedChars = nullptr,
                                               const SplitProgress& progress = {},
                                               const HeadingRule* headings = nullptr,
                                               const SeriesApproval& approve = {});

// The text length of each file that splitTextFile() makes of `ansiText` (already
// converted): the same cuts, without writing anything. None for an empty text.
// `progress`, when given, is told how many bytes of the text are compressed (which the
// cuts are measured by); stopped, it answers none.
std::vector<size_t> seriesPartLengths(const std::string& ansiText, int32_t maxSize,
                                      const BytesProgress& progress = {});

// "5K" to "90K" (a number and K, times 1024) or a plain number of bytes; 0 when the text
// is neither.
int32_t parseMaxSize(const std::string& text);

}  // namespace pdb
