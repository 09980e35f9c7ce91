#pragma once
// A write error without root or a small file system: with RLIMIT_FSIZE set and
// SIGXFSZ ignored, writes beyond the limit fail with EFBIG ("File too large"),
// the same path through the writers that a full disk takes.
#include <csignal>

#include <sys/resource.h>

namespace tavro::test {

// Files of this process may grow to `bytes` only while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// The same for a child process, between fork and exec (only async-signal-safe
// calls): an ignored signal stays ignored across exec, and the limit is kept.
inline void limitFileSizeInChild(rlim_t bytes)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace tavro::test
