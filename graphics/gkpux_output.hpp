// Where a hard copy goes: a file named at the console ("?"), the next free
// numbered file ("AUTO"), a named file, or a plotter port.  Lines are
// written with CR LF; a port that talks back is also read for the
// plotter's answers.
//
// A port opens the device path of its name: COM1 /dev/ttyS0, COM2
// /dev/ttyS1, LPT1 /dev/lp0, LPT2 /dev/lp1, HPIB /dev/gpib0, unless the
// environment variable NUMAG_COM1 (NUMAG_COM2, NUMAG_LPT1, NUMAG_LPT2,
// NUMAG_HPIB) names another path.  A port that cannot be opened at once
// is reported, never waited for; a device that takes no output for 30
// seconds fails the write.
#pragma once

#include <string>
#include <string_view>

namespace gks::gkpux {

// The device path of port 1 to 5.
std::string port_device(int port);

// The name typed at the console, completed: its first 20 characters,
// without surrounding blanks, and when it holds no "." the extension (".hp"
// or ".eps") right after its last non-blank character among the first 17.
std::string completed_name(std::string_view typed, std::string_view ext);

// The next numbered name: "hpgl.001" -> "hpgl.002" (characters 6 to 8).
std::string next_number(const std::string& name);

class Output {
public:
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { close(); }

    // Each open reports on the console, naming the file or device, when it
    // fails.  Creates or overwrites a file.
    bool open_file(const std::string& name);
    // Creates the first of name, next_number(name), ... that does not exist
    // yet; name becomes the one created.  False past number 999 or when a
    // file cannot be created for another reason.
    bool open_numbered(std::string& name);
    // Opens a port's device for writing and reading, without waiting for it;
    // a terminal line is set raw, with XON/XOFF (sync 2) or hardware (sync 1)
    // flow control.
    bool open_port(int port, int sync);

    bool is_open() const { return fd_ >= 0; }
    // Writes a line and its CR LF (buffered).  A write that fails is
    // reported once; the rest of the hard copy is then dropped.
    void line(std::string_view text);
    // Hands everything buffered to the file or the device.
    void flush();
    // Reads one answer line of the plotter, waiting at most wait_ms
    // milliseconds for it; false without an answer.
    bool answer(std::string& text, int wait_ms);
    void close();

private:
    bool write_all(std::string_view data);

    int fd_ = -1;
    std::string name_;   // for the messages
    std::string buf_;
    bool failed_ = false;
};

} // namespace gks::gkpux
