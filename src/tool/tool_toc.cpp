/*
 * Builds a contents document from the given files and writes it to the output path, turning each
 * failure into an exit code: a bad name is a usage error, and a failed build or write is reported
 * with its source.
 */
#include <filesystem>

#include "core/ansi.h"
#include "core/contents.h"
#include "core/splitter.h"
#include "tool_commands.h"
#include "tool_report.h"

namespace tool {

int runToc(const TocOptions& options) {
    // An empty name falls back to the output file's stem in the document encoding, so
    // "books/Vol1.dat" gives "Vol1".
    const std::string name = options.name.empty()
                                 ? pdb::ansi::fromUtf8(std::filesystem::path(options.output).stem().string())
                                 : options.name;
    if (const std::string problem = pdb::documentNameProblem(name); !problem.empty())
        return reportUsage(problem);
    const pdb::Result<pdb::Document> contents = pdb::seriesContents(options.files, name);
    if (!contents)
        return reportFailure(contents.error().source, contents.error());
    const pdb::Status written = pdb::writeDocument(options.output, *contents);
    return written ? kExitOk : reportFailure(options.output, written.error());
}

}  // namespace tool
