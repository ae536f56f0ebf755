// Log::openRunFile: one log file per run, never shared by two instances. See log.h.
#include "engine/core/log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#define SKY_RUN_LOG_LOCKS 1
#endif

namespace sky {

namespace {

std::string numbered(const std::string& base, int n) {
    return n == 0 ? base + ".log" : base + "." + std::to_string(n) + ".log";
}

#ifdef SKY_RUN_LOG_LOCKS
// A second instance's file, STEM-PID.log, whose instance has ended.
bool endedInstancesFile(const std::filesystem::path& p, const std::string& stem) {
    const std::string name = p.filename().string(), prefix = stem + "-";
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(name.size() - 4, 4, ".log") != 0) return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}
#endif

}  // namespace

void Log::releaseRunLock() {
#ifdef SKY_RUN_LOG_LOCKS
    if (lockFd_ >= 0) ::close(lockFd_);  // closing drops the lock
#endif
    lockFd_ = -1;
}

bool Log::openRunFile(const std::string& folder, const std::string& stem, int keep, std::string& error) {
#ifndef SKY_RUN_LOG_LOCKS
    (void)keep;
    return openFile(folder + stem + ".log", error);
#else
    flushRepeats();
    closeFile();
    const std::string base = folder + stem;
    // Neither file is opened through a symbolic link (a link left in the data folder would have the
    // game create or write a file elsewhere), nor waited on (a FIFO in their place).
    const int lock = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (lock < 0) {
        error = "the log file " + base + ".log can't be written (" + std::strerror(errno) +
                "); check that its folder exists and is writable";
        return false;
    }
    std::string path;
    if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
        // Ours: the previous runs move along one number; nobody else writes to any of them now.
        std::error_code ec;
        std::filesystem::remove(numbered(base, keep), ec);
        for (int n = keep - 1; n >= 0; --n) std::filesystem::rename(numbered(base, n), numbered(base, n + 1), ec);
        for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec))
            if (endedInstancesFile(entry.path(), stem)) std::filesystem::remove(entry.path(), ec);
        path = numbered(base, 0);
        lockFd_ = lock;
    } else {
        ::close(lock);  // another instance writes STEM.log: this one writes a file of its own
        path = base + "-" + std::to_string(::getpid()) + ".log";
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0)) {
        ::close(fd);  // not a regular file: the run goes on without its log file
        fd = -1;
    }
    if (fd >= 0) ::fcntl(fd, F_SETFL, O_APPEND);  // blocking writes again
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        releaseRunLock();
    }
    return adoptFile(f, path, error);
#endif
}

}  // namespace sky
