#include "tool_report.h"

#include <iostream>

#include "tool_commands.h"

namespace tool {

int reportFailure(const std::string& file, const std::string& description) {
    std::cerr << "quillet-tool: " << file << ": " << description << '\n';
    return kExitFileFailed;
}

int reportFailure(const std::string& file, const pdb::Error& error) {
    return reportFailure(file, error.description);
}

int reportUsage(const std::string& message) {
    std::cerr << "quillet-tool: " << message << '\n';
    return kExitUsage;
}

int finishOutput(int status) {
    std::cout.flush();
    return std::cout ? status : reportFailure("standard output", "cannot be written");
}

}  // namespace tool
