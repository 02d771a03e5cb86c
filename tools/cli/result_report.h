// SPDX-License-Identifier: GPL-3.0-or-later
// The result of a measurement for a person, and the stored records in
// readable form; the JSON of a result is the engine's (engine/result_json.h).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/program_state.h"
#include "engine/result.h"

namespace lc::cli {

// A few lines for a person: distances (or why there are none: a curve that
// is flat, a position that is not finite), delay, band and quality.
std::string resultText(const engine::Result& r);

// The refined position with its uncertainty and a warning line for each
// flag that is set (nothing for a record without them).
std::string precisionText(const engine::Result& r);

// The whole report of measure and evaluate: the result, its precision, the
// file written and the blocks the suppression dropped.
std::string reportText(const engine::Result& r);

// The stored records in readable form.
nlohmann::ordered_json recordsJson(const ProgramState& st);
std::string recordsText(const ProgramState& st);

}  // namespace lc::cli
