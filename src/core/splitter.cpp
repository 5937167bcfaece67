#include "core/splitter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/ansi.h"
#include "core/io/file_access.h"
#include "core/io/file_replace.h"
#include "core/headings.h"
#include "core/recbuild.h"
#include "core/text_records.h"

namespace pdb {
namespace {

constexpr int64_t kRoomForLastRecord = 5000;
constexpr size_t kMaxNameChars = kNameFieldSize - 1;

bool fitsFileName(const std::string& name) {
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return std::string("/\\:*?\"<>|").find(c) != std::string::npos; });
}

// One file of the series, built in memory: header, reserved record list, record 0, text,
// then the bookmark records.
struct SeriesFile {
    Bytes bytes;
    std::vector<int32_t> offsets;
    uint32_t textLength = 0;
    std::vector<Bookmark> bookmarks;    // positions in this file's text
};

// Record-list entries kept for a file: maxSize / 1024 + 2, at least record 0 and one
// text record, at most as many records as a file may hold.
size_t reservedEntries(int32_t maxSize) {
    return size_t(std::clamp<int64_t>(int64_t(maxSize) / 1024 + 2, 2, kMaxRecordCount));
}

constexpr size_t kBookmarkBytes = kBookmarkRecordSize + kRecordEntrySize;

// The next file of the series, from text record `record` on, with the headings (whole
// text positions, ascending) from `heading` on that fall into its text.
SeriesFile cutNextFile(const CompressedText& text, size_t sourceLength, size_t& record, int32_t maxSize,
                       const std::vector<Bookmark>& headings, size_t& heading) {
    const size_t reserved = reservedEntries(maxSize);
    const size_t firstRecord = record;
    // The headings before `end` of the whole text.
    size_t headingsTaken = heading;
    const auto headingsBefore = [&](size_t end) {
        while (headingsTaken < headings.size() && size_t(headings[headingsTaken].position) < end) ++headingsTaken;
        return headingsTaken - heading;
    };
    SeriesFile f;
    f.bytes.assign(kPdbHeaderSize + reserved * kRecordEntrySize + kDocHeaderSize, 0);
    f.offsets.push_back(int32_t(f.bytes.size() - kDocHeaderSize));
    // At least one record per file, so that every file makes progress; never more than
    // the reserved list holds, with room for the bookmarks of the records taken and the
    // next one.
    const auto takesNext = [&] {
        if (f.offsets.size() == 1) return true;
        const size_t bookmarks = headingsBefore((record + 1) * kTextChunkSize);
        return f.offsets.size() + bookmarks < reserved &&
               int64_t(f.bytes.size() + bookmarks * kBookmarkBytes) <= int64_t(maxSize) - kRoomForLastRecord;
    };
    while (record < text.count() && takesNext()) {
        f.textLength += uint32_t(std::min(kTextChunkSize, sourceLength - record * kTextChunkSize));
        f.offsets.push_back(int32_t(f.bytes.size()));
        f.bytes.insert(f.bytes.end(), text.record(record), text.record(record) + text.recordSize(record));
        ++record;
    }
    const size_t start = firstRecord * kTextChunkSize;
    const size_t end = record == text.count() ? sourceLength + 1 : record * kTextChunkSize;
    for (; heading < headings.size() && size_t(headings[heading].position) < end; ++heading)
        f.bookmarks.push_back({headings[heading].caption, int32_t(headings[heading].position - int64_t(start))});
    return f;
}

// A builder's text field of `width` + 1 bytes: the text's first `width` bytes, then zeros.
Bytes field(const std::string& text, size_t width) {
    Bytes buffer(width + 1, 0);
    std::copy_n(text.begin(), std::min(text.size(), width), buffer.begin());
    return buffer;
}

// The stages of a cut, each with its share of the steps per byte of the text file.
enum Stage { kReading, kCompressing, kWriting, kStages };
constexpr size_t kStageSteps[kStages] = {3, 4, 2};
static_assert(kStageSteps[kReading] + kStageSteps[kCompressing] + kStageSteps[kWriting] == kCutStepsPerByte);

// Tells a SplitProgress how far the cut is, from how far its stage is.
class CutProgress {
public:
    explicit CutProgress(const SplitProgress& progress) : m_progress(progress) {}

    // `done` of the stage's `all` are done; false once the cut is to stop.
    bool at(Stage stage, size_t done, size_t all) {
        if (m_stopped || !m_progress) return !m_stopped;
        if (stage == kReading && m_fileSize == 0) m_fileSize = all / kStageSteps[kReading];
        if (m_fileSize == 0) return true;  // an empty file: nothing to tell
        size_t before = 0;
        for (int s = 0; s < stage; ++s) before += kStageSteps[s];
        const double share = all == 0 ? 1.0 : double(done) / double(all);
        const size_t steps = m_fileSize * before + size_t(share * double(m_fileSize * kStageSteps[stage]));
        m_stopped = !m_progress(steps, m_fileSize * kCutStepsPerByte);
        return !m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    const SplitProgress& m_progress;
    size_t m_fileSize = 0;
    bool m_stopped = false;
};

void fillHeaders(SeriesFile& f, const std::string& name) {
    const int textRecords = int(f.offsets.size()) - 1;
    // The record list grows by an entry for each bookmark; the records behind it move.
    const size_t grown = f.bookmarks.size() * kRecordEntrySize;
    if (grown > 0) {
        f.bytes.insert(f.bytes.begin() + f.offsets[0], grown, 0);
        for (int32_t& offset : f.offsets) offset += int32_t(grown);
    }
    for (const Bookmark& b : f.bookmarks) {
        uint8_t rec[kBookmarkRecordSize];
        newbookmark(field(b.caption, kCaptionFieldSize).data(), b.position, rec);
        f.offsets.push_back(int32_t(f.bytes.size()));
        f.bytes.insert(f.bytes.end(), rec, rec + sizeof rec);
    }
    newpdbheader(field(name, kNameFieldSize).data(), int(f.offsets.size()), f.bytes.data());
    for (size_t j = 0; j < f.offsets.size(); ++j)
        newrecdesc(f.offsets[j], int(j), f.bytes.data() + kPdbHeaderSize + j * kRecordEntrySize);
    newdocheader(f.textLength, textRecords, f.bytes.data() + f.offsets[0]);
}

}  // namespace

std::string documentNameProblem(const std::string& name) {
    return ansi::hasControlCharacter(name) ? "The document name holds a control character, which a document name cannot hold." : std::string();
}

std::string baseNameProblem(const std::string& baseName) {
    if (baseName.find_first_not_of(' ') == std::string::npos) return "No document name was given.";
    if (std::string problem = documentNameProblem(baseName); !problem.empty()) return problem;
    if (baseName[0] == '.')
        return "The document name '" + baseName + "' begins with a dot, which would make its files hidden.";
    if (!fitsFileName(baseName))
        return "The document name '" + baseName + "' holds a character that a file name cannot hold.";
    return std::string();
}

std::optional<Error> seriesTargetProblem(const std::string& directory, const std::string& baseName,
                                         const std::string& source) {
    if (const std::string problem = baseNameProblem(baseName); !problem.empty())
        return Error{errBadFileName, problem, baseName};
    if (directory.empty()) return Error{errPathNotFound, "No folder was given for the new documents.", source};
    return std::nullopt;
}

std::string seriesLetters(int n) {
    std::string letters;
    for (++n; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

std::string seriesFileName(const std::string& baseName, int n) {
    return baseName.substr(0, kMaxBaseNameChars) + " " + seriesLetters(n) + ".pdb";
}

std::string seriesName(const std::string& baseName, int n) {
    const std::string letters = seriesLetters(n);
    const size_t baseChars = std::min(kMaxBaseNameChars, kMaxNameChars - 1 - letters.size());
    return baseName.substr(0, baseChars) + " " + letters;
}

bool seriesApproved(const std::vector<FileWrite>& files, const SeriesApproval& approve) {
    if (!approve) return true;
    std::vector<std::string> paths;
    for (const FileWrite& file : files) paths.push_back(file.path);
    return approve(paths);
}

Result<std::vector<std::string>> splitTextFile(const std::string& textPath, const std::string& directory,
                                               const std::string& baseName, int32_t maxSize,
                                               TextEncoding encoding, size_t* replacedChars,
                                               const SplitProgress& progress, const HeadingRule* headings,
                                               const SeriesApproval& approve) {
    if (std::optional<Error> problem = seriesTargetProblem(directory, baseName, textPath)) return *problem;
    CutProgress cut(progress);
    const Result<Windows1252Text> source =
        readTextFile(textPath, encoding, [&](size_t done, size_t all) { return cut.at(kReading, done, all); });
    if (!source) return source.error();
    if (cut.stopped()) return std::vector<std::string>();

    if (replacedChars) *replacedChars = source->replaced;

    const std::string& bytes = source->text;
    std::vector<Bookmark> found;
    if (headings) {
        Result<std::vector<Bookmark>> headingsFound = findHeadings(bytes, *headings);
        if (!headingsFound) return headingsFound.error();
        found = std::move(*headingsFound);
    }
    size_t heading = 0;
    const CompressedText text(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                              [&](size_t done, size_t all) { return cut.at(kCompressing, done, all); });
    if (!text.complete()) return std::vector<std::string>();
    std::vector<FileWrite> files;
    std::vector<size_t> cutAt;  // the source bytes consumed up to the end of each file
    size_t record = 0;
    for (int n = 0; record < text.count(); ++n) {
        SeriesFile f = cutNextFile(text, bytes.size(), record, maxSize, found, heading);
        fillHeaders(f, seriesName(baseName, n));
        // The names are Windows-1252; the file name is written in UTF-8.
        const std::string path = (std::filesystem::path(directory) / ansi::toUtf8(seriesFileName(baseName, n))).string();
        files.push_back({path, std::move(f.bytes)});
        cutAt.push_back(std::min(record * kTextChunkSize, bytes.size()));
    }
    if (!seriesApproved(files, approve)) return std::vector<std::string>();
    size_t kept = files.size();
    Status written = replaceFiles(files, [&](size_t ready) {
        if (cut.at(kWriting, cutAt[ready - 1], bytes.size())) return true;
        kept = ready;
        return false;
    });
    if (!written) return written.error();
    std::vector<std::string> paths;
    for (size_t i = 0; i < kept; ++i) paths.push_back(files[i].path);
    return paths;
}

std::vector<size_t> seriesPartLengths(const std::string& ansiText, int32_t maxSize, const BytesProgress& progress) {
    const CompressedText text(reinterpret_cast<const uint8_t*>(ansiText.data()), ansiText.size(), progress);
    std::vector<size_t> lengths;
    if (!text.complete()) return lengths;
    const std::vector<Bookmark> noHeadings;
    size_t heading = 0;
    for (size_t record = 0; record < text.count();)
        lengths.push_back(cutNextFile(text, ansiText.size(), record, maxSize, noHeadings, heading).textLength);
    return lengths;
}

int32_t parseMaxSize(const std::string& text) {
    if (text.empty() || text.size() > 9) return 0;
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(uint8_t(text[digits]))) ++digits;
    if (digits == 0) return 0;
    const int32_t number = std::stoi(text.substr(0, digits));
    const std::string unit = text.substr(digits);
    if (unit.empty()) return number;
    if ((unit == "K" || unit == "k") && number <= 2097151) return number * 1024;
    return 0;
}

}  // namespace pdb
