#include <algorithm>
#include <iostream>

#include "core/ansi.h"
#include "core/document.h"
#include "core/io/file_access.h"
#include "core/mark_records.h"
#include "core/pdb_walk.h"
#include "core/recbuild.h"
#include "tool_commands.h"
#include "tool_report.h"

namespace tool {
namespace {

class Problems {
public:
    explicit Problems(const std::string& file) : m_file(file) {}
    // `problem` as printed: any text from the file or the system in it already escaped.
    void add(const std::string& problem) {
        std::cout << printablePath(m_file) << ": " << problem << '\n';
        ++m_count;
    }
    int count() const { return m_count; }

private:
    const std::string& m_file;
    int m_count = 0;
};

std::string quoted(const std::string& ansi) { return "\"" + printable(ansi) + "\""; }

// A name or caption that a reader would show with line breaks or other control characters.
void checkText(const std::string& what, const std::string& ansi, Problems& problems) {
    if (pdb::ansi::hasControlCharacter(ansi))
        problems.add(what + " " + quoted(ansi) + " holds a control character");
}

// The database name must end within its field, as Palm OS requires.
void checkNameField(const pdb::Bytes& file, Problems& problems) {
    const auto field = file.begin();
    if (std::find(field, field + pdb::kNameFieldSize, 0) == field + pdb::kNameFieldSize)
        problems.add("the database name fills its " + std::to_string(pdb::kNameFieldSize) +
                     " bytes without a terminating NUL");
}

// The records after the text: those cut short, as the reader warns of them, and every
// other link record one that the reader keeps (it drops links that do not lie within the
// text) and that links at least one byte, as every writer here requires. The reader
// keeps links in file order, so the kept ones are matched in turn.
void checkTrailingRecords(const pdb::Bytes& file, const pdb::ReadDocument& read, Problems& problems) {
    for (const pdb::ReadWarning& warning : read.warnings)
        problems.add(printablePath(warning.description));
    const std::vector<pdb::Link>& kept = read.document.links;
    size_t next = 0;
    for (const pdb::MarkRecord& record : pdb::markRecords(file, read.layout)) {
        const pdb::MarkKind kind = pdb::markKind(record);
        if (!kind.link || kind.dropped())
            continue;
        const std::string k = std::to_string(record.index);
        const int32_t offset = int32_t(pdb::readU32(&record.start[16]));
        const int32_t length = int32_t(pdb::readU32(&record.start[20]));
        const bool keptByReader = next < kept.size() && kept[next].offset == offset && kept[next].length == length;
        if (keptByReader)
            ++next;
        if (length == 0)
            problems.add("link record " + k + " (offset " + std::to_string(offset) + ") has length 0");
        else if (!keptByReader)
            problems.add("link record " + k + " (offset " + std::to_string(offset) + ", length " +
                         std::to_string(length) + ") does not lie within the text (" +
                         std::to_string(read.textLength) + " bytes)");
    }
}

void checkDocument(const pdb::Bytes& file, const pdb::ReadDocument& read, Problems& problems) {
    const pdb::PdbLayout& layout = read.layout;
    const size_t textLength = read.textLength;
    const size_t listEnd = pdb::kPdbHeaderSize + layout.records.size() * pdb::kRecordEntrySize;
    if (size_t(layout.records[0].offset) < listEnd)
        problems.add("record 0 starts at " + std::to_string(layout.records[0].offset) +
                     ", inside the header and record list (" + std::to_string(listEnd) + " bytes)");
    if (layout.records[0].length < int(pdb::kDocHeaderSize))
        problems.add("record 0 is shorter than a document header (" + std::to_string(layout.records[0].length) +
                     " of " + std::to_string(pdb::kDocHeaderSize) + " bytes)");
    if (layout.textLength != textLength)
        problems.add("record 0 gives the text length as " + std::to_string(layout.textLength) +
                     ", the text records hold " + std::to_string(textLength) + " bytes");
    checkText("name", read.document.name, problems);
    for (const pdb::Bookmark& b : read.document.bookmarks) {
        checkText("bookmark caption", b.caption, problems);
        if (size_t(b.position) > textLength)
            problems.add("bookmark " + quoted(b.caption) + " at " + std::to_string(b.position) +
                         " lies past the end of the text (" + std::to_string(textLength) + " bytes)");
    }
    for (const pdb::Link& l : read.document.links)
        checkText("link target name", l.targetDocument, problems);
    checkTrailingRecords(file, read, problems);
}

}  // namespace

int runCheck(const CheckOptions& options) {
    int status = kExitOk;
    for (const std::string& path : options.files) {
        Problems problems(path);
        const pdb::Result<pdb::Bytes> file = pdb::readPdbFile(path);
        if (!file) {
            // A file longer than its records can make is a fault of its structure.
            if (file.error().number == pdb::errOverflow)
                problems.add(printablePath(file.error().description));
            else
                reportFailure(path, file.error());
            status = kExitFileFailed;
            continue;
        }
        // The walk and the reader stop at the first fault; the finer checks need a file
        // that reads.
        const pdb::Result<pdb::PdbLayout> layout = pdb::walkPdb(*file, path);
        if (!layout) {
            problems.add(printablePath(layout.error().description));
        } else {
            checkNameField(*file, problems);
            if (layout->header.type != "TEXt")
                problems.add("type is " + quoted(layout->header.type) + ", not \"TEXt\"");
            const pdb::Result<pdb::ReadDocument> read = pdb::readDocument(*file, path, pdb::TextReading::Measure);
            if (read)
                checkDocument(*file, *read, problems);
            else
                problems.add(printablePath(read.error().description));
        }
        if (problems.count() > 0)
            status = kExitFileFailed;
    }
    return finishOutput(status);
}

}  // namespace tool
