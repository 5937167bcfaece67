#include "WriteFault.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

struct Fault {
    bool armed = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::size_t bytesLeft = 0;
};

std::mutex& faultMutex() {
    static std::mutex m;
    return m;
}

Fault& fault() {
    static Fault f;
    return f;
}

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction systemWrite() {
    static const auto f = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    return f;
}

// Preloaded into another program: armed from its environment before main() runs.
__attribute__((constructor)) void armFromEnvironment() {
    const char* path = std::getenv("QUILLET_FAIL_WRITES_TO");
    const char* after = std::getenv("QUILLET_FAIL_WRITES_AFTER");
    if (path && *path) quilletFailWritesTo(path, after ? std::strtoul(after, nullptr, 10) : 0);
}

}  // namespace

extern "C" bool quilletFailWritesTo(const char* path, std::size_t bytesLetThrough) {
    struct stat st {};
    if (::stat(path, &st) != 0) return false;
    const std::lock_guard<std::mutex> lock(faultMutex());
    fault() = {true, st.st_dev, st.st_ino, bytesLetThrough};
    return true;
}

extern "C" void quilletStopFailingWrites() {
    const std::lock_guard<std::mutex> lock(faultMutex());
    fault().armed = false;
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    {
        const std::lock_guard<std::mutex> lock(faultMutex());
        Fault& f = fault();
        struct stat st {};
        if (f.armed && ::fstat(fd, &st) == 0 && st.st_dev == f.device && st.st_ino == f.inode) {
            if (f.bytesLeft == 0) {
                errno = EIO;
                return -1;
            }
            const ssize_t n = systemWrite()(fd, data, std::min(size, f.bytesLeft));
            if (n > 0) f.bytesLeft -= size_t(n);
            return n;
        }
    }
    return systemWrite()(fd, data, size);
}
