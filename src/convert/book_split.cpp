#include "convert/book_split.h"

#include <algorithm>

#include "convert/book_import.h"

namespace convert {
namespace {

// Tells a SplitProgress how far the cut is, from how far its stage is.
class CutProgress {
public:
    explicit CutProgress(const pdb::SplitProgress& progress) : m_progress(progress) {}

    // `done` of the stage's `all` are done; false once the cut is to stop.
    bool at(BookCutStage stage, size_t done, size_t all) {
        if (m_stopped || !m_progress) return !m_stopped;
        const size_t steps = kBookCutStageSteps[int(stage)];
        const size_t share = all == 0 ? steps : steps * std::min(done, all) / all;
        m_told = std::max(m_told, firstStepOf(stage) + share);
        m_stopped = !m_progress(m_told, kBookCutSteps);
        return !m_stopped;
    }
    // A Progress of `stage` alone.
    Progress of(BookCutStage stage) {
        return [this, stage](size_t done, size_t all) { return at(stage, done, all); };
    }
    bool stopped() const { return m_stopped; }

private:
    const pdb::SplitProgress& m_progress;
    size_t m_told = 0;
    bool m_stopped = false;
};

}  // namespace

pdb::Result<std::vector<std::string>> splitBookFile(const std::string& path, BookFormat format,
                                                    const std::string& directory, const std::string& baseName,
                                                    int32_t maxSize, size_t* replacedChars,
                                                    const pdb::SplitProgress& progress,
                                                    const pdb::SeriesApproval& approve) {
    if (std::optional<pdb::Error> problem = pdb::seriesTargetProblem(directory, baseName, path)) return *problem;
    CutProgress cut(progress);
    const pdb::Result<Book> book =
        importBook(path, format, {}, pdb::TextEncoding::Detect, cut.of(BookCutStage::Reading));
    if (!book) return book.error();
    if (cut.stopped()) return std::vector<std::string>();
    if (replacedChars) *replacedChars = book->replaced;
    const std::vector<pdb::Document> parts = asSeries(*book, baseName, maxSize, cut.of(BookCutStage::Building));
    if (cut.stopped()) return std::vector<std::string>();
    // The parts' files are made, then written: the first half of the steps told, then the second.
    return writeSeries(
        parts, directory, baseName,
        [&cut](size_t done, size_t all) {
            const size_t files = all / 2;
            return done <= files ? cut.at(BookCutStage::Making, done, files)
                                 : cut.at(BookCutStage::Writing, done - files, files);
        },
        approve);
}

}  // namespace convert
