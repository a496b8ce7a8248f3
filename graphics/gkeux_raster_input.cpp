// Input of the headless screen: events come from the script named by
// NUMAG_EVENTS.  Each wait first writes a snapshot of the picture when it
// changed since the last one.  Without a script, or at its end, a wait ends
// the program with a message: it never hangs for input that cannot come.
#include "graphics/gkeux_png.hpp"
#include "graphics/gkeux_raster.hpp"

#include "graphics/gkn.hpp"

#include "common/console.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace gks::gkeux {

bool RasterSurface::loaded_ = false;
bool RasterSurface::scripted_ = false;
std::deque<ScriptEvent> RasterSurface::events_;
int RasterSurface::snapshot_ = 0;
int RasterSurface::snapshot_folder_ = 0;
std::ofstream RasterSurface::log_;
std::string RasterSurface::log_name_;
bool RasterSurface::no_log_ = false;

void RasterSurface::reset_run()
{
    loaded_ = scripted_ = false;
    events_.clear();
    snapshot_ = 0;
    snapshot_folder_ = 0;
    if (log_.is_open()) log_.close();
    log_name_.clear();
    no_log_ = false;
}

bool RasterSurface::logging()
{
    if (!log_.is_open()) {
        // Asked at every primitive, and most runs keep no log: the
        // environment is looked at once a run.
        if (no_log_) return false;
        const char* name = std::getenv("NUMAG_PRIMLOG");
        if (!name) {
            no_log_ = true;
            return false;
        }
        // Truncated at the first record of the run, then appended to.
        log_.open(name, log_name_ == name ? std::ios::app : std::ios::trunc);
        log_name_ = name;
    }
    return log_.good();
}

void RasterSurface::log(const std::string& s)
{
    log_ << s << '\n';
    log_.flush();
}

// The snapshot folder is made at the first snapshot of the run when it is
// not there; when it cannot be made, that is said once and no snapshot is
// written.
bool RasterSurface::snapshot_folder(const char* dir)
{
    if (snapshot_folder_ == 0) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        snapshot_folder_ = std::filesystem::is_directory(dir, ec) ? 1 : -1;
        if (snapshot_folder_ < 0)
            std::cerr << " Snapshots: the folder " << dir << " cannot be created"
                      << (ec ? " (" + ec.message() + ")" : std::string()) << "; no snapshot is written.\n";
    }
    return snapshot_folder_ > 0;
}

// The snapshot of this wait, when the picture changed.
void RasterSurface::at_wait()
{
    if (!changed_) return;
    changed_ = false;
    const char* dir = std::getenv("NUMAG_SNAPSHOTS");
    if (!dir || !snapshot_folder(dir)) return;
    char name[32];
    std::snprintf(name, sizeof name, "/snap%04d.png", ++snapshot_);
    const std::string path = std::string(dir) + name;
    if (!write_png(path, cols_, rows_, rgb())) std::cerr << " Snapshot " << path << " cannot be written.\n";
}

bool RasterSurface::next_event(ScriptEvent& e)
{
    if (!loaded_) {
        loaded_ = true;
        scripted_ = load_script(events_);
    }
    if (events_.empty()) {
        if (!scripted_) {
            std::cerr << " No window input: there is no display and no event script (NUMAG_EVENTS).\n";
            common::stop(common::stop_status);
        }
        std::cerr << " End of the event script: the run is abandoned.\n";
        common::stop(common::eof_status);
    }
    e = events_.front();
    events_.pop_front();
    return true;
}

int RasterSurface::locator(int& x, int& y)
{
    at_wait();
    for (;;) {
        ScriptEvent e;
        next_event(e);
        float xn = e.x, yn = e.y;
        if (e.code < 0 && e.code != pointer_move) {
            step_pointer(e.code, x, y);
            pointer_moved(x, y);
            continue;
        }
        bool placed = true;
        if (e.where == ScriptEvent::menu) placed = pick_position(e.hot, xn, yn);
        if (e.where == ScriptEvent::world) {
            const Ntran& t = gkstli.ntr[1];
            xn = (e.x - t.wxmin) * t.sx + t.vxmin;
            yn = (e.y - t.wymin) * t.sy + t.vymin;
        }
        if (!placed) {
            std::cerr << " Event script: no menu item has the hot key " << static_cast<char>(e.hot) << ".\n";
            common::stop(common::stop_status);
        }
        if (e.where != ScriptEvent::here) to_device_(xn, yn, x, y);
        if (e.code == pointer_move) {
            pointer_moved(x, y);
            continue;
        }
        pointer_moved(x, y, true);
        if (logging()) log("locator " + std::to_string(e.code) + " " + std::to_string(x) + " " + std::to_string(y));
        return e.code;
    }
}

// Typed characters only: buttons do not end the wait, arrows move the pointer.
int RasterSurface::key()
{
    at_wait();
    for (;;) {
        ScriptEvent e;
        next_event(e);
        if (e.button()) continue;
        if (e.code < 0) continue;
        if (logging()) log("key " + std::to_string(e.code));
        return e.code;
    }
}

} // namespace gks::gkeux
