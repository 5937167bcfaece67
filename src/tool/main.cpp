#include <csignal>

#include "core/io/huge_pages.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A file-size limit then fails the write with EFBIG, which is reported, instead of
    // killing the process in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    pdb::mapLargeBuffersApart();
    return tool::runCommandLine(argc, argv);
}
