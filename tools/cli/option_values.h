// SPDX-License-Identifier: GPL-3.0-or-later
// The option values of leakcorr-cli: each turns the text of one option into
// a setting or throws UsageError with a message that names the option.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/cli/cli_options.h"

namespace lc::cli {

float parseNumber(const std::string& text, const std::string& what);
// A whole number from `low` to `high`; `rule` says so in the message.
int parseWholeNumber(const std::string& text, const std::string& option, int low, int high, const std::string& rule);
std::vector<std::string> split(const std::string& text, char separator);
// Seconds between two recordings' starts, in double precision (a float
// loses the sample after a few minutes); at most a day either way.
double parseOffset(const std::string& text, const std::string& option);
// One to three sections L:V, comma-separated.
std::vector<Section> parseSections(const std::string& text);
// LOW-HIGH in Hz.
Band parseBand(const std::string& text, const std::string& option);
// sim[:SEED], wav:FILE or board.
Source parseSource(const std::string& text);
// A measurement file to write: the name ends in "cor".
std::string parseOut(const std::string& text);
// A port number 1..4 or a serial device path.
std::string parsePort(const std::string& text);
// The index of `value` among `names`.
uint8_t choose(const std::string& value, const std::string& option, std::initializer_list<const char*> names);
// "K/N" with 0 <= K < N.
Shard parseShard(const std::string& text);
// The print kind of --job: screen, protocol or all.
uint8_t printJobOf(const std::string& value);

}  // namespace lc::cli
