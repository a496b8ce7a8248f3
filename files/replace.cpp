#include "replace.hpp"

#include "common/textfile.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace fs = std::filesystem;

std::string link_target(const std::string& name)
{
    fs::path p = name;
    std::error_code ec;
    // A chain longer than the system's own limit is a loop: stop following.
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hop) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

namespace {

// The new copy being written, removed if the program is killed meanwhile by
// a signal that can be caught.  A fixed buffer: the handler may only call
// async-signal-safe functions.
char pending[4096];
struct sigaction previous[4];
constexpr int watched[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void remove_pending(int sig)
{
    if (pending[0] != '\0') unlink(pending);
    for (int k = 0; k < 4; ++k)
        if (watched[k] == sig) sigaction(sig, &previous[k], nullptr);
    raise(sig);
}

// While one lives, the new copy `tmp` is removed by a kill.
class PendingCopy {
public:
    explicit PendingCopy(const std::string& tmp)
    {
        if (tmp.size() >= sizeof pending) return;
        std::memcpy(pending, tmp.c_str(), tmp.size() + 1);
        struct sigaction sa {};
        sa.sa_handler = remove_pending;
        sigemptyset(&sa.sa_mask);
        for (int k = 0; k < 4; ++k) sigaction(watched[k], &sa, &previous[k]);
    }
    ~PendingCopy()
    {
        for (int k = 0; k < 4; ++k) sigaction(watched[k], &previous[k], nullptr);
        pending[0] = '\0';
    }
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;
};

// Flushes a file, or a folder's entries, to the disk.
bool sync_path(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

} // namespace

void replace_file(const std::string& name, const std::function<void(std::ostream&)>& write)
{
    const std::string target = link_target(name);
    const std::string tmp = target + ".new";
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    // Renaming over a read-only file would replace it without a word; the
    // permission bits are asked, not access(), which lets the superuser by.
    if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                   access(target.c_str(), W_OK) != 0))
        common::file_fault(name, S_ISREG(st.st_mode) ? "is read-only; it is unchanged"
                                                     : "is not a regular file; it is unchanged");
    const PendingCopy guard(tmp);
    auto give_up = [&](const std::string& what) {
        std::remove(tmp.c_str());
        common::file_fault(name, what);
    };
    {
        std::remove(tmp.c_str());  // a copy left by a run that was killed
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) common::file_fault(name, "cannot be written: its new copy " + tmp + " cannot be created");
        try {
            write(out);
        } catch (...) {
            out.close();
            std::remove(tmp.c_str());
            throw;
        }
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            common::file_fault(tmp, "could not be written (disk full?); " + name + " is unchanged");
        }
    }
    if (exists) chmod(tmp.c_str(), st.st_mode & 07777);
    if (!sync_path(tmp, O_RDONLY)) give_up("could not be written to the disk; it is unchanged");
    if (std::rename(tmp.c_str(), target.c_str()) != 0)
        give_up("could not be replaced by the new file; it is unchanged");
    // The rename itself reaches the disk with the folder's entries.
    const fs::path dir = fs::path(target).parent_path();
    sync_path(dir.empty() ? "." : dir.string(), O_RDONLY | O_DIRECTORY);
}

} // namespace files
