#pragma once
// Running the peer programs of the conversion tests, and reading what they wrote.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The exit status of a shell command, its output in `output`.
inline int run(const std::string& command, const std::string& output) {
    const int status = std::system((command + " > '" + output + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool epubcheckInstalled() {
    return !std::string(QUILLET_JAVA).empty() && !std::string(QUILLET_EPUBCHECK_JAR).empty();
}

// epubcheck's exit status on `epub`, what it said in `said`; its report goes to `report`.
inline int epubcheck(const std::string& epub, const std::string& report, std::string& said) {
    const int status = run("'" QUILLET_JAVA "' -jar '" QUILLET_EPUBCHECK_JAR "' '" + epub + "'", report);
    said = readFile(report);
    return status;
}
