#pragma once
// quillet-tool export: documents out as an EPUB book or an HTML page.

#include <functional>

#include <CLI/CLI.hpp>

namespace tool {

// Adds the export command to `app`; once it parses, `command` runs it.
void addExportCommand(CLI::App& app, std::function<int()>& command);

}  // namespace tool
