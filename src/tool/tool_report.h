#pragma once
// Messages of quillet-tool on standard error, and the end of its standard output.

#include <string>
#include <vector>

#include "core/error.h"
#include "core/mark_records.h"

namespace tool {

// An ANSI text from a file as UTF-8 for plain output, with control characters (as
// pdb::ansi::isControlCharacter says) written as \n, \r, \t or \xHH and a backslash as
// \\, so that a crafted name cannot forge or hide output lines.
std::string printable(const std::string& ansi);

// A path, or a message naming one, escaped as printable() escapes a name but kept in its
// own encoding: the bytes of a control character, and bytes that are not UTF-8, are
// written as \xHH.
std::string printablePath(const std::string& path);

// JSON text with the characters that JSON lets through as they are but a terminal acts
// on (DEL and the C1 controls) written as \u escapes, which read back the same.
std::string terminalSafeJson(const std::string& json);

// Writes "quillet-tool: FILE: description" to standard error; returns kExitFileFailed.
// Here and below, file names and descriptions are written as printablePath() makes them.
int reportFailure(const std::string& file, const std::string& description);
int reportFailure(const std::string& file, const pdb::Error& error);

// Writes "quillet-tool: FILE: warning: " and how many characters were replaced by '?' to
// standard error; nothing when `replaced` is 0.
void reportReplacedCharacters(const std::string& file, size_t replaced);

// Writes "quillet-tool: FILE: warning: description" to standard error for each warning
// of a read; kExitFileFailed when there is any, kExitOk otherwise.
int reportWarnings(const std::string& file, const std::vector<pdb::ReadWarning>& warnings);
// One warning about `file` on standard error; answers the exit status it calls for.
int reportWarning(const std::string& file, const std::string& description);

// Writes "quillet-tool: message" to standard error; returns kExitUsage.
int reportUsage(const std::string& message);

// Flushes standard output; `status`, or kExitFileFailed when the output could not be
// written (a full disk, a closed pipe).
int finishOutput(int status);

}  // namespace tool
