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

namespace lc::test {

// The faults the validator names, or "" when `json` fits the schema of `command`.
inline std::string schemaFaults(const std::string& command, const std::string& json) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("leakcorr-schema-" + std::to_string(::getpid()) + "-" + command);
    const fs::path input = base.string() + ".json", errors = base.string() + ".err";
    std::ofstream(input, std::ios::binary) << json;
    const std::string call = std::string("'") + LEAKCORR_PYTHON + "' '" + LEAKCORR_SOURCE_DIR +
                             "/scripts/validate_json.py' '" + LEAKCORR_SOURCE_DIR + "/docs/json-schema' " + command +
                             " < '" + input.string() + "' 2> '" + errors.string() + "'";
    const int status = std::system(call.c_str());
    std::ostringstream text;
    text << std::ifstream(errors).rdbuf();
    std::error_code ignored;
    fs::remove(input, ignored);
    fs::remove(errors, ignored);
    if (status == 0) return "";
    return text.str().empty() ? "the validator failed to run: " + call : text.str();
}

}  // namespace lc::test
