// SPDX-License-Identifier: GPL-3.0-or-later
// The language of a first start. Without a language file the program speaks
// German; on a desktop whose language is not German the first start takes the
// shipped English language file instead, as if it had been chosen.
#pragma once

#include <filesystem>
#include <string>

namespace lc {

// A first start is one in a program folder without a start measurement and
// without a kept language file. There, unless `desktopIsGerman`, english.lan
// of the folder becomes the kept language file (cw.lan) and `SprachName` the
// English manual. Returns true when the English file was taken.
bool chooseFirstStartLanguage(const std::filesystem::path& programFolder, bool desktopIsGerman,
                              std::string& SprachName);

}  // namespace lc
