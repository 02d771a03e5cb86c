// SPDX-License-Identifier: GPL-3.0-or-later
// Real output of leakcorr-cli checked against the command's schema in
// docs/json-schema/ by scripts/validate_json.py (python3-jsonschema).
// LEAKCORR_PYTHON and LEAKCORR_SOURCE_DIR come from the test's CMakeLists.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace lc::test {

// The faults the validator names, or "" when `json` fits the schema of `command`.
inline std::string schemaFaults(const std::string& command, const std::string& json) {
    namespace fs = std::filesystem;
    const TempDir tmp("leakcorr-schema");
    const fs::path input = tmp / (command + ".json"), errors = tmp / (command + ".err");
    std::ofstream(input, std::ios::binary) << json;
    const std::string call = std::string("'") + LEAKCORR_PYTHON + "' '" + LEAKCORR_SOURCE_DIR +
                             "/scripts/validate_json.py' '" + LEAKCORR_SOURCE_DIR + "/docs/json-schema' " + command +
                             " < '" + input.string() + "' 2> '" + errors.string() + "'";
    const int status = std::system(call.c_str());
    std::ostringstream text;
    text << std::ifstream(errors).rdbuf();
    if (status == 0) return "";
    return text.str().empty() ? "the validator failed to run: " + call : text.str();
}

}  // namespace lc::test
