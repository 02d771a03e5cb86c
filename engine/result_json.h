// SPDX-License-Identifier: GPL-3.0-or-later
// The result record as the JSON object of measure, evaluate and batch.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/result.h"

namespace lc::engine {

// The record's fields, in the order the commands print them; those the
// record does not hold are left out. JSON has no NaN or infinity: a value
// that is not finite becomes null.
nlohmann::ordered_json resultJson(const Result& r);

}  // namespace lc::engine
