// Files and ports of the hard copy, through POSIX descriptors: a port is
// opened without blocking (a plotter that is off or absent is reported, not
// waited for) and its answers are read with a time limit.
#include "graphics/gkpux_output.hpp"

#include "common/console.hpp"
#include "common/numfmt.hpp"
#include "common/textfile.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace gks::gkpux {

namespace {

constexpr std::size_t flush_size = 8192;
// A device that takes nothing for this long (a plotter switched off behind
// its handshake) fails the write instead of stopping the program.
constexpr int write_wait_ms = 30000;

void report(std::string_view what, std::string_view name)
{
    common::say(std::string(" ") + std::string(what) + " : " + std::string(name) + " (" + std::strerror(errno) + ")");
}

// Raw line, flow control by the handshake setting; the speed stays as the
// system set it.
void set_line(int fd, int sync)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    if (sync == 2) t.c_iflag |= IXON | IXOFF;
    if (sync == 1) t.c_cflag |= CRTSCTS;
    ::tcsetattr(fd, TCSANOW, &t);
}

} // namespace

std::string port_device(int port)
{
    static constexpr const char* names[5] = {"COM1", "COM2", "LPT1", "LPT2", "HPIB"};
    static constexpr const char* paths[5] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/lp0", "/dev/lp1", "/dev/gpib0"};
    if (port < 1 || port > 5) return {};
    const char* env = std::getenv((std::string("NUMAG_") + names[port - 1]).c_str());
    return env && *env ? env : paths[port - 1];
}

std::string completed_name(std::string_view typed, std::string_view ext)
{
    std::string s(typed.substr(0, 20));
    const std::size_t a = s.find_first_not_of(' ');
    s = a == std::string::npos ? std::string() : common::trimmed_right(s.substr(a));
    if (s.find('.') != std::string::npos || s.empty()) return s;
    return common::trimmed_right(s.substr(0, 17)) + std::string(ext);
}

std::string next_number(const std::string& name)
{
    int n = 0;
    if (!common::read_field_int(common::field(name, 6, 3), n)) n = 0;
    char d[8];
    std::snprintf(d, sizeof d, "%03d", (n + 1) % 1000);
    std::string s = name;
    if (s.size() < 8) s.resize(8, ' ');
    return s.replace(5, 3, d);
}

bool Output::open_file(const std::string& name)
{
    close();
    name_ = name;
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) report("impossible d'ouvrir la sortie traceur", name);
    return fd_ >= 0;
}

bool Output::open_numbered(std::string& name)
{
    close();
    for (;;) {
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        int n = 0;
        if (errno != EEXIST || !common::read_field_int(common::field(name, 6, 3), n) || n >= 999) {
            report("impossible de creer la sortie traceur", name);
            return false;
        }
        name = next_number(name);
    }
    name_ = name;
    return true;
}

bool Output::open_port(int port, int sync)
{
    close();
    name_ = port_device(port);
    // A parallel port is written only; the others are asked questions.
    const int mode = port == 3 || port == 4 ? O_WRONLY : O_RDWR;
    fd_ = ::open(name_.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        report("impossible d'ouvrir le port traceur", name_);
        return false;
    }
    // The descriptor stays non-blocking: writes and answers wait in poll,
    // with a time limit.
    if (::isatty(fd_)) set_line(fd_, sync);
    return true;
}

bool Output::write_all(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, write_wait_ms) > 0) continue;
            errno = ETIMEDOUT;
            return false;
        }
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void Output::line(std::string_view text)
{
    if (fd_ < 0 || failed_) return;
    buf_.append(text);
    buf_.append("\r\n");
    if (buf_.size() >= flush_size) flush();
}

void Output::flush()
{
    if (fd_ < 0 || failed_ || buf_.empty()) return;
    if (!write_all(buf_)) {
        failed_ = true;
        report("erreur d'ecriture sur la sortie traceur", name_);
    }
    buf_.clear();
}

bool Output::answer(std::string& text, int wait_ms)
{
    flush();
    text.clear();
    if (fd_ < 0) return false;
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || !(p.revents & POLLIN)) return false;
        char c;
        const ssize_t n = ::read(fd_, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return false;
        // An answer ends at its CR or LF; line ends before it are passed over.
        if (c == '\r' || c == '\n') {
            if (!text.empty()) return true;
        } else if (text.size() < 80) {
            text.push_back(c);
        }
    }
}

void Output::close()
{
    if (fd_ < 0) return;
    flush();
    ::close(fd_);
    fd_ = -1;
    buf_.clear();
    failed_ = false;
}

} // namespace gks::gkpux
