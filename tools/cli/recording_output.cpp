// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/recording_output.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "files/wav_writer.h"

#include "tools/cli/cli_options.h"
#include "tools/cli/standard_streams.h"

namespace lc::cli {

// Turns a recording's length into whole frames, checks them against what a WAV file can hold, and
// passes the bytes on to an atomic file or to standard output. open() makes that choice once:
// while file_ is empty, write() goes to standard output and finish() has nothing to commit. For a
// file the order is open, write, finish, because only finish() commits it.
std::size_t recordingFrames(double seconds, unsigned rateHz) { return std::size_t(std::llround(seconds * rateHz)); }

std::string recordingLengthProblem(double seconds, unsigned rateHz) {
    if (recordingFrames(seconds, rateHz) <= kMaxWavStereoFrames) return {};
    char text[200];
    // A frame takes 4 bytes, two channels of 16 bits: 30000 s at 48000 Hz are 5.8 GB. The longest
    // length is rounded down so that the advice itself fits.
    std::snprintf(text, sizeof text,
                  "%g s at %u Hz are %.1f GB, more than the 4 GB a WAV file holds; at most %.0f s at this rate",
                  seconds, rateHz, 4.0 * seconds * rateHz / 1e9, std::floor(double(kMaxWavStereoFrames) / rateHz));
    return text;
}

bool RecordingOutput::open(const std::string& target, std::size_t bytes, std::string& error) {
    if (isStandardStream(target)) return true;
    file_ = std::make_unique<AtomicFileWriter>(target);
    // Room is reserved only once the file is open; either failure leaves its reason in `error`.
    return file_->open(&error) && file_->reserve(bytes, &error);
}

bool RecordingOutput::write(const void* data, std::size_t size, std::string& error) {
    if (file_) return file_->write(data, size, &error);
    return writeStandardOutputWhole(data, size, error);
}

bool RecordingOutput::finish(std::string& error) { return !file_ || file_->commit(&error); }

}  // namespace lc::cli
