#pragma once
// Failures of the format core: a value carrying the number the error reporter knows,
// a description for the user and the source (the file or routine involved).

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pdb {

enum ErrorNumber : int {
    errBadArgument = 5,         // a value given that cannot be used, as a pattern that is no
                                // regular expression
    errOverflow = 6,            // a value or record length out of range
    errNoSuchRecord = 9,        // a record the file does not have
    errBadFileName = 52,
    errFileNotFound = 53,
    errPermission = 54,         // no permission, read-only file or medium
    errDiskFull = 57,           // disk full, device input/output error
    errPastEnd = 62,            // the file ends too early
    errPathNotFound = 76,       // a folder in the path does not exist
    errCorruptRecord = 1001,    // a compressed record that does not decode
    errUnsupportedCompression = 1002,
    errUnreadableBook = 1003,   // an e-book or page in another format that cannot be read
    errFileChanged = 1004,      // a file changed by another program since it was read
};

struct Error {
    int number = 0;
    std::string description;
    std::string source;
    int systemError = 0;        // errno of the failing system call, 0 when none
    // Files that the failed operation had already changed and could not put back, as
    // the caller named them; each holds new or partly written content. Empty when the
    // failure left every file as it was. The description names them too.
    std::vector<std::string> changedFiles{};
};

// A result or the failure that prevented it.
template <class T>
class Result {
public:
    Result(T value) : m_v(std::move(value)) {}
    Result(Error error) : m_v(std::move(error)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(m_v); }
    const T& value() const { return std::get<0>(m_v); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(m_v); }

private:
    std::variant<T, Error> m_v;
};

struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }

}  // namespace pdb
