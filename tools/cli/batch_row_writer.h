// SPDX-License-Identifier: GPL-3.0-or-later
// Where a batch's rows go: JSON lines on standard output as the rows come,
// or CSV lines collected and written when the last row is done. A row's
// measurement is put in place (renamed from its pending name) only once its
// line is out, so a row counts as done when both are written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lc::cli {

class BatchRowWriter {
public:
    // JSON lines when `csvTarget` is empty, else a CSV file ("-" standard
    // output) that starts with `csvHeader`.
    BatchRowWriter(std::string csvTarget, std::string csvHeader);

    // The line of a row whose measurement is `outFile` (empty: none). False
    // when it cannot be written, with the reason in error(); the row's
    // measurement is then dropped and no further line is taken.
    bool add(const std::filesystem::path& outFile, const std::string& line);
    // Writes the CSV and puts its rows' measurements in place; false with
    // the reason in error() (the measurements are dropped then).
    bool finish();

    const std::string& error() const { return error_; }

private:
    bool failed(const std::filesystem::path& outFile);

    std::string csvTarget_;
    std::string csv_;
    std::vector<std::filesystem::path> csvRows_;  // their measurements, put in place by finish()
    std::string error_;
};

}  // namespace lc::cli
