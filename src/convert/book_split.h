#pragma once
// Cutting a book file into a series of new documents, as Load File and the tool do it,
// told as it goes and stopped where asked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/book_format.h"
#include "core/error.h"
#include "core/splitter.h"

namespace convert {

// The stages of splitBookFile() in the order they are taken, and the steps each takes of
// kBookCutSteps, about its share of the time: reading the book (importBook), building the
// series (asSeries, which compresses the whole text to find the cuts), making the file of
// each part (compressing it again) and writing each file.
enum class BookCutStage { Reading, Building, Making, Writing };
constexpr size_t kBookCutStageSteps[] = {650, 100, 175, 75};
constexpr size_t kBookCutSteps = 1000;

// The steps told before `stage` begins.
constexpr size_t firstStepOf(BookCutStage stage) {
    size_t steps = 0;
    for (int s = 0; s < int(stage); ++s) steps += kBookCutStageSteps[s];
    return steps;
}
static_assert(firstStepOf(BookCutStage::Writing) + kBookCutStageSteps[3] == kBookCutSteps);

// The book at `path`, read as `format` (importBook), cut into a series (asSeries) and
// written to `directory` (writeSeries), all or none. `replacedChars`, when given,
// receives Book::replaced. Returns the paths written, in order. What
// pdb::seriesTargetProblem() refuses fails before the book is read; otherwise it fails
// as those three fail.
//
// `progress`, when given, is told from the start: the steps done so far of
// kBookCutSteps, never fewer than told before. Stopped before the files are written, the
// cut writes nothing; stopped while they are written, it puts in place the files written
// so far, each whole, writes no other, and returns the paths of those it kept (as
// pdb::splitTextFile()). Refused by `approve`, told the paths before any is written, it
// writes nothing and returns no path.
pdb::Result<std::vector<std::string>> splitBookFile(const std::string& path, BookFormat format,
                                                    const std::string& directory, const std::string& baseName,
                                                    int32_t maxSize, size_t* replacedChars = nullptr,
                                                    const pdb::SplitProgress& progress = {},
                                                    const pdb::SeriesApproval& approve = {});

}  // namespace convert
