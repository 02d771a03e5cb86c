// SPDX-License-Identifier: GPL-3.0-or-later
// Where the two channels of a run come from: sample arrays in memory, a
// recording, the simulation, the A/D board or a sound card.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "files/sample_arrays.h"

namespace lc::engine {

using lc::ChannelView;
using lc::SamplePair;
using lc::SampleType;

enum class SourceKind { Simulation, Wav, Board, SoundCard, Samples };

struct Source {
    SourceKind kind = SourceKind::Simulation;
    std::optional<uint32_t> seed;  // simulation only
    std::string wavPath;           // wav only; "-" standard input
    // wav only: channel 2 from this second recording; both files then give
    // their first channel (two loggers' files).
    std::string channel2Path;
    double channel2OffsetS = 0;  // how much later the second recording starts
    std::string soundCard;       // sound card only: the ALSA PCM name
    unsigned cardRate = 0;       // sound card only: capture rate in Hz; 0: chosen
    SamplePair samples;          // samples only; the arrays must outlive the run

    static Source recording(std::string path) {
        Source s;
        s.kind = SourceKind::Wav;
        s.wavPath = std::move(path);
        return s;
    }
    static Source arrays(const SamplePair& pair) {
        Source s;
        s.kind = SourceKind::Samples;
        s.samples = pair;
        return s;
    }
};

}  // namespace lc::engine
