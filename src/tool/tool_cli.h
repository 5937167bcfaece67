#pragma once
// The command line of quillet-tool: parses the arguments and runs the chosen command.

namespace tool {

// The exit status: the command's, or kExitUsage when the arguments do not parse
// (0 after --help).
int runCommandLine(int argc, char** argv);

}  // namespace tool
