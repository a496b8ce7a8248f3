#include "graphics/gkpux_writer.hpp"

namespace gks::gkpux {

void LineWriter::reset()
{
    line_.clear();
    pd_run_ = 0;
    last_pd_ = false;
    pd_xy_.clear();
    path_count = 0;
}

void LineWriter::end_line()
{
    if (!line_.empty()) out_(line_);
    line_.clear();
    pd_run_ = 0;
}

void LineWriter::put(std::string_view rec, bool eol, Rec kind)
{
    if (kind == Rec::pen_up && last_pd_ && rec.substr(2, 12) == pd_xy_) return;

    std::string restart;
    if (kind == Rec::ps_line || kind == Rec::ps_dot) {
        ++path_count;
        if (path_count >= path_max) {
            if (kind == Rec::ps_line) {
                // Stroke and carry on from the same point.
                const std::string_view xy = rec.substr(0, 12);
                restart = std::string(xy) + "l S " + std::string(xy) + "m ";
                rec = restart;
                path_count = 0;
            } else {
                // A dot draws inside its own save and restore and leaves the
                // path alone: the next line-to restarts it.
                path_count = path_max - 1;
            }
        }
    }

    if (line_.size() + rec.size() > line_max) end_line();
    if (kind == Rec::pen_down) {
        line_.append(pd_run_ > 0 ? rec.substr(2) : rec);
        ++pd_run_;
        last_pd_ = true;
        pd_xy_ = std::string(rec.substr(2, 12));
    } else {
        line_.append(rec);
        pd_run_ = 0;
        last_pd_ = false;
    }
    if (eol) end_line();
}

} // namespace gks::gkpux
