// SPDX-License-Identifier: GPL-3.0-or-later
// The version of the JSON every command prints, its first field
// "schema_version". It rises when a field changes its meaning or goes away;
// a new field leaves it. docs/json-schema/ describes each command's objects.
#pragma once

#include <nlohmann/json.hpp>

namespace lc::engine {

inline constexpr int kJsonSchemaVersion = 1;

// `j` with "schema_version" in front of its fields.
inline nlohmann::ordered_json versioned(const nlohmann::ordered_json& j) {
    nlohmann::ordered_json out{{"schema_version", kJsonSchemaVersion}};
    for (const auto& [key, value] : j.items()) out[key] = value;
    return out;
}

}  // namespace lc::engine
