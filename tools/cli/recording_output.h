// SPDX-License-Identifier: GPL-3.0-or-later
// Where `record` puts its samples as they come: a file that appears whole
// when the recording ends (nothing when it fails), or standard output ("-").
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/atomic_file.h"

namespace lc::cli {

// The frames of a recording of `seconds` at `rateHz`.
std::size_t recordingFrames(double seconds, unsigned rateHz);
// Why a WAV file cannot hold such a recording, or empty.
std::string recordingLengthProblem(double seconds, unsigned rateHz);

class RecordingOutput {
public:
    // Opens `target` for `bytes` in all; a file is given its room on the
    // disk at once where the file system can, so a disk too small refuses
    // the recording before it starts. False with `error` set.
    bool open(const std::string& target, std::size_t bytes, std::string& error);
    bool write(const void* data, std::size_t size, std::string& error);
    // Puts the file in place; false with `error` set.
    bool finish(std::string& error);

private:
    std::unique_ptr<AtomicFileWriter> file_;  // none: standard output
};

}  // namespace lc::cli
