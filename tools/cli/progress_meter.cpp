// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/progress_meter.h"

#include <unistd.h>

namespace lc::cli {

// Draws a one-line bar that is rewritten in place after a carriage return, and keeps it apart from
// ordinary status lines. Both bar methods draw only on a terminal and then mark the line as open.
// finish() ends an open line with a newline, and status() calls it first so that its text starts
// on a fresh line. A null stream leaves terminal_ false, so open_ stays false and finish() does
// not touch the stream.
ProgressMeter::ProgressMeter(std::FILE* out) : out_(out), terminal_(out && ::isatty(::fileno(out)) == 1) {}

void ProgressMeter::show(int done, int planned) {
    // Progress is for a person watching; a log or a pipe gets none.
    if (!terminal_ || planned <= 0 || done == lastShown_) return;
    lastShown_ = done;
    constexpr int kWidth = 40;
    // 25 of 100 passes fill 10 of the 40 places. Reaching or passing the plan gives a full bar, so
    // the padding width never turns negative.
    const int filled = done >= planned ? kWidth : done * kWidth / planned;
    std::fprintf(out_, "\r[%.*s%*s] %d/%d", filled, "########################################", kWidth - filled, "",
                 done, planned);
    std::fflush(out_);
    open_ = true;
}

void ProgressMeter::showRows(int done, int total, double seconds) {
    if (!terminal_ || total <= 0) return;
    constexpr int kWidth = 30;
    const int filled = done >= total ? kWidth : done * kWidth / total;
    const double rate = seconds > 0.0 ? done / seconds : 0.0;
    // Rounded to the nearest second: 100 of 400 rows after 20 s are 5 rows/s, which leaves 60 s,
    // shown as 1:00. Without a rate yet the time left is shown as 0:00.
    const int left = rate > 0.0 ? int((total - done) / rate + 0.5) : 0;
    std::fprintf(out_, "\r[%.*s%*s] %d/%d rows, %.1f rows/s, %d:%02d left ", filled, "##############################",
                 kWidth - filled, "", done, total, rate, left / 60, left % 60);
    std::fflush(out_);
    open_ = true;
}

void ProgressMeter::status(const char* text) {
    finish();
    if (out_) std::fprintf(out_, "%s\n", text);
}

void ProgressMeter::finish() {
    if (open_) std::fputc('\n', out_);
    open_ = false;
}

}  // namespace lc::cli
