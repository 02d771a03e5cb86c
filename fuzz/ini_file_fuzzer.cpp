// SPDX-License-Identifier: GPL-3.0-or-later
// INI files (leakcorr.ini, drv_bus.ini, Devstore.Ini, cbsim.ini): any text
// parses; the text written from it parses to the same settings.
#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IniFile ini = IniFile::parse(text);
    const std::string written = ini.text();
    fuzz::require(IniFile::parse(written).text() == written);
    return 0;
}
