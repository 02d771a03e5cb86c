// SPDX-License-Identifier: GPL-3.0-or-later
// Progress of a long run on standard error: a bar on a terminal and nothing
// otherwise, so logs and pipes stay readable; status lines go to both.
#pragma once

#include <cstdio>

namespace lc::cli {

class ProgressMeter {
public:
    // Shows nothing when `out` is null (--quiet).
    explicit ProgressMeter(std::FILE* out);
    // `done` of `planned` passes of the current stage.
    void show(int done, int planned);
    void status(const char* text);
    // `done` of `total` rows of a batch after `seconds`: rows per second and
    // the time left; shown on a terminal only.
    void showRows(int done, int total, double seconds);
    // Ends the bar's line.
    void finish();

private:
    std::FILE* out_;
    bool terminal_;
    bool open_ = false;
    int lastShown_ = -1;
};

}  // namespace lc::cli
