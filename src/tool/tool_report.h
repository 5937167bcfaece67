#pragma once
// Messages of quillet-tool on standard error, and the end of its standard output.

#include <string>

#include "error.h"

namespace tool {

// Writes "quillet-tool: FILE: description" to standard error; returns kExitFileFailed.
int reportFailure(const std::string& file, const std::string& description);
int reportFailure(const std::string& file, const pdb::Error& error);

// Writes "quillet-tool: message" to standard error; returns kExitUsage.
int reportUsage(const std::string& message);

// Flushes standard output; `status`, or kExitFileFailed when the output could not be
// written (a full disk, a closed pipe).
int finishOutput(int status);

}  // namespace tool
