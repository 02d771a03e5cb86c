// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of one CSV line, as spreadsheets write them.
#pragma once

#include <string>
#include <vector>

namespace lc {

// Splits one CSV line: commas separate, double quotes enclose a cell that
// holds commas or quotes (a quote doubled inside).
std::vector<std::string> splitCsvLine(const std::string& line);

// A cell for a CSV file: quoted when it holds a comma, a quote or a line break.
std::string csvCell(const std::string& text);

}  // namespace lc
