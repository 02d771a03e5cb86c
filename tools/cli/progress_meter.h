// Progress of a long run on standard error: a bar on a terminal, a line per
// batch otherwise, so logs stay readable.
#pragma once

#include <cstdio>

namespace lc::cli {

class ProgressMeter {
public:
    explicit ProgressMeter(std::FILE* out);
    // `done` of `planned` passes of the current stage.
    void show(int done, int planned);
    void status(const char* text);
    // Ends the bar's line.
    void finish();

private:
    std::FILE* out_;
    bool terminal_;
    bool open_ = false;
    int lastShown_ = -1;
};

}  // namespace lc::cli
