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

// A float with the digits that identify it, not those of a double; null
// when it is not finite.
nlohmann::ordered_json jsonNumber(float v);
// The correlation kind's name in the JSON: cross, auto1 or auto2.
const char* kindName(int k);

}  // namespace lc::engine
