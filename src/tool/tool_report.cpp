#include "tool_report.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "ansi.h"
#include "text_encoding.h"
#include "tool_commands.h"

namespace tool {
namespace {

bool isControl(char c) { return uint8_t(c) < 0x20 || c == 0x7F; }

}  // namespace

std::string printable(const std::string& ansi) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : ansi) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else if (c == '\t')
            escaped += "\\t";
        else if (isControl(c))
            escaped += std::string("\\x") + kHex[uint8_t(c) >> 4] + kHex[uint8_t(c) & 0xF];
        else
            escaped += c;
    }
    return pdb::ansi::toUtf8(escaped);
}

bool hasControlCharacter(const std::string& ansi) { return std::any_of(ansi.begin(), ansi.end(), isControl); }

int reportFailure(const std::string& file, const std::string& description) {
    std::cerr << "quillet-tool: " << file << ": " << description << '\n';
    return kExitFileFailed;
}

int reportFailure(const std::string& file, const pdb::Error& error) {
    return reportFailure(file, error.description);
}

void reportReplacedCharacters(const std::string& file, size_t replaced) {
    if (replaced > 0)
        std::cerr << "quillet-tool: " << file << ": warning: " << pdb::replacedCharactersMessage(replaced) << '\n';
}

int reportWarnings(const std::string& file, const std::vector<pdb::ReadWarning>& warnings) {
    for (const pdb::ReadWarning& warning : warnings)
        std::cerr << "quillet-tool: " << file << ": warning: " << warning.description << '\n';
    return warnings.empty() ? kExitOk : kExitFileFailed;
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
