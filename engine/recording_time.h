// SPDX-License-Identifier: GPL-3.0-or-later
// The time of a measurement made from a recording file: the recording's, not
// the moment it was evaluated, so that measuring one file twice gives the
// same measurement.
#pragma once

#include <string>

#include "records/records.h"

namespace lc::engine {

// Dates the measurement in `records` by the recording at `path`: the file's
// modification time ends it, its `seconds` before that start it (local
// time, as a run's own). Standard input, which has no time, leaves it.
void takeRecordingTime(ProgramRecords& records, const std::string& path, double seconds);

}  // namespace lc::engine
