// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the texts the command line takes from the program state
// (the import's messages): the language file chosen in the program folder,
// else, as a desktop's first start would choose, English unless the locale
// (LC_ALL, LC_MESSAGES, LANG) is German.
#pragma once

#include <filesystem>

#include "records/records.h"
#include "view/texts.h"

namespace lc::cli {

// True when the locale the environment names is German.
bool localeIsGerman();

// Loads the English texts into `texts` for this run (and sets the language
// byte of `pa` that the texts are looked up by), when the folder keeps no
// language file and the locale is not German; the folder is left as it is.
void useLocaleLanguage(ProgramTexts& texts, TParameterStruct& pa, const std::filesystem::path& programFolder);

}  // namespace lc::cli
