/*
 * Formats the tool's messages and output so that names and paths from files cannot break or forge
 * lines. printable and printablePath escape controls and backslashes, and terminalSafeJson escapes
 * what JSON leaves raw. Each report function writes one escaped line to standard error and returns
 * the exit status that line calls for.
 */
#include "tool_report.h"

#include <cstdint>
#include <iostream>

#include "core/ansi.h"
#include "core/text_encoding.h"
#include "tool_commands.h"

namespace tool {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Two uppercase hex digits, e.g. byte 0x1B gives \x1B.
void appendHex(std::string& out, uint8_t byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// Appends `byte`, escaped when it is a backslash or stands for a control character.
void appendEscaped(std::string& out, uint8_t byte, bool control) {
    // The backslash is escaped too, so a literal "\n" in a name cannot pass for an escaped line
    // break.
    if (byte == '\\')
        out += "\\\\";
    else if (byte == '\n')
        out += "\\n";
    else if (byte == '\r')
        out += "\\r";
    else if (byte == '\t')
        out += "\\t";
    else if (control)
        appendHex(out, byte);
    else
        out += char(byte);
}

}  // namespace

std::string printable(const std::string& ansi) {
    std::string escaped;
    for (const char c : ansi)
        appendEscaped(escaped, uint8_t(c), pdb::ansi::isControlCharacter(pdb::ansi::toUnicode(uint8_t(c))));
    return pdb::ansi::toUtf8(escaped);
}

std::string printablePath(const std::string& path) {
    std::string escaped;
    const auto* bytes = reinterpret_cast<const uint8_t*>(path.data());
    for (size_t i = 0; i < path.size();) {
        // One UTF-8 sequence at a time: a one-byte step, ASCII or a stray byte, goes through
        // appendEscaped, and a longer sequence counted as control is hexed byte by byte, e.g.
        // U+0085 as \xC2\x85.
        const pdb::ansi::Utf8Step step = pdb::ansi::decodeUtf8(bytes + i, path.size() - i);
        const bool control = step.ch == pdb::ansi::kIllFormedUtf8 || pdb::ansi::isControlCharacter(step.ch);
        if (step.length == 1)
            appendEscaped(escaped, bytes[i], control);
        else if (control)
            for (size_t k = i; k < i + step.length; ++k) appendHex(escaped, bytes[k]);
        else
            escaped.append(path, i, step.length);
        i += step.length;
    }
    return escaped;
}

std::string terminalSafeJson(const std::string& json) {
    std::string safe;
    const auto* bytes = reinterpret_cast<const uint8_t*>(json.data());
    for (size_t i = 0; i < json.size();) {
        const pdb::ansi::Utf8Step step = pdb::ansi::decodeUtf8(bytes + i, json.size() - i);
        // The other controls JSON escapes itself; line breaks between values stay.
        if (step.ch >= 0x7F && pdb::ansi::isControlCharacter(step.ch)) {
            safe += "\\u00";
            safe += kHex[step.ch >> 4];
            safe += kHex[step.ch & 0xF];
        } else {
            safe.append(json, i, step.length);
        }
        i += step.length;
    }
    return safe;
}

int reportFailure(const std::string& file, const std::string& description) {
    std::cerr << "quillet-tool: " << printablePath(file) << ": " << printablePath(description) << '\n';
    return kExitFileFailed;
}

int reportFailure(const std::string& file, const pdb::Error& error) {
    return reportFailure(file, error.description);
}

void reportReplacedCharacters(const std::string& file, size_t replaced) {
    if (replaced > 0)
        std::cerr << "quillet-tool: " << printablePath(file) << ": warning: " << pdb::replacedCharactersMessage(replaced)
                  << '\n';
}

int reportWarnings(const std::string& file, const std::vector<pdb::ReadWarning>& warnings) {
    for (const pdb::ReadWarning& warning : warnings) reportWarning(file, warning.description);
    return warnings.empty() ? kExitOk : kExitFileFailed;
}

int reportWarning(const std::string& file, const std::string& description) {
    std::cerr << "quillet-tool: " << printablePath(file) << ": warning: " << printablePath(description) << '\n';
    return kExitFileFailed;
}

int reportUsage(const std::string& message) {
    std::cerr << "quillet-tool: " << printablePath(message) << '\n';
    return kExitUsage;
}

int finishOutput(int status) {
    std::cout.flush();
    // The stream's failed state after the flush also reveals any earlier write that did not go
    // out.
    return std::cout ? status : reportFailure("standard output", "cannot be written");
}

}  // namespace tool
