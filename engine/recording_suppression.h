// SPDX-License-Identifier: GPL-3.0-or-later
// Disturbance suppression on a recording: nobody watches the level bars and
// nothing settles a threshold, so the recording's own block levels decide.
// Its blocks are measured once before the run, and the run then skips every
// block that is loud on either channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "dsp/block_levels.h"
#include "files/wav_source.h"

namespace lc::engine {

class RecordingSuppression {
public:
    // The limits of both channels from every full block of `count` frames of
    // `recording`, opened afresh for the scan; false with `error` when it
    // cannot be read.
    bool scan(WavSource& recording, std::size_t count);
    bool scanned() const { return scanned_; }

    // Counts the block as read and says whether it is to be dropped.
    bool drop(double power1, double power2);

    int blocksRead() const { return read_; }
    int blocksDropped() const { return dropped_; }

private:
    bool scanned_ = false;
    LoudBlockLimit yellow_, green_;
    int read_ = 0, dropped_ = 0;
};

}  // namespace lc::engine
