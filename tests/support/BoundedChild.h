#pragma once
// Runs a piece of work in a child process under an address-space limit and a CPU-time
// guard, so that a test of hostile input can show that the input is refused within
// bounded memory, and a crash or a runaway shows as a failed test, not a dead runner.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLET_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLET_TEST_ASAN 1
#endif
#endif

struct BoundedOutcome {
    bool finished = false;      // the work returned, within both limits
    std::string answer;         // what the work returned
    std::string failure;        // how the child ended otherwise ("signal 11", ...)
};

// Runs `work` in a forked child with at most `addressSpaceBytes` of address space and
// `cpuSeconds` of CPU time, and hands back the string it returns. The address-space
// limit is left out under AddressSanitizer, which reserves far more address space than
// any program uses; the CPU guard stays.
inline BoundedOutcome runBounded(const std::function<std::string()>& work,
                                 rlim_t addressSpaceBytes = rlim_t(1) << 30, rlim_t cpuSeconds = 60) {
    int fds[2];
    if (::pipe(fds) != 0) return {false, {}, "no pipe"};
    const pid_t child = ::fork();
    if (child < 0) return {false, {}, "no fork"};
    if (child == 0) {
        ::close(fds[0]);
#ifndef QUILLET_TEST_ASAN
        const rlimit memory{addressSpaceBytes, addressSpaceBytes};
        ::setrlimit(RLIMIT_AS, &memory);
#else
        (void)addressSpaceBytes;
#endif
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        ::setrlimit(RLIMIT_CPU, &cpu);
        const std::string answer = work();
        size_t written = 0;
        while (written < answer.size()) {
            const ssize_t n = ::write(fds[1], answer.data() + written, answer.size() - written);
            if (n <= 0) break;
            written += size_t(n);
        }
        ::_exit(written == answer.size() ? 0 : 3);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, answer, {}};
    if (WIFSIGNALED(status)) return {false, answer, "signal " + std::to_string(WTERMSIG(status))};
    return {false, answer, "exit status " + std::to_string(WEXITSTATUS(status))};
}
