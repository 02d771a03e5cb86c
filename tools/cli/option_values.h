// SPDX-License-Identifier: GPL-3.0-or-later
// The option values of leakcorr-cli: each turns the text of one option into
// a setting or throws UsageError with a message that names the option.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dsp/pipe_velocity.h"
#include "tools/cli/cli_options.h"

namespace lc::cli {

float parseNumber(const std::string& text, const std::string& what);
double parseDecimal(const std::string& text, const std::string& what);
// A whole number from `low` to `high`; `rule` says so in the message.
int parseWholeNumber(const std::string& text, const std::string& option, int low, int high, const std::string& rule);
std::vector<std::string> split(const std::string& text, char separator);
// Seconds between two recordings' starts, in double precision (a float
// loses the sample after a few minutes); at most a day either way.
double parseOffset(const std::string& text, const std::string& option);
// One to three sections, comma-separated, each LENGTH:VELOCITY or
// LENGTH:MATERIAL:OD:WALL (mm); the velocities of the latter are computed
// by computeSectionVelocities, once the water's temperature is known.
std::vector<Section> parseSections(const std::string& text);
void computeSectionVelocities(EvaluationOptions& options);
// A material of the velocity calculator's table by its key.
const PipeMaterial& parseMaterial(const std::string& text, const std::string& option);
// An outer diameter and a wall thickness in mm that leave a bore.
PipeWall parsePipeWall(const std::string& od, const std::string& wall, const std::string& option);
void checkPipeWall(const PipeWall& wall, const std::string& option);
// A temperature within the water table's, in °C.
double parseWaterTemperature(const std::string& text, const std::string& option);
// "N%" as a fraction: 0% to less than 100%.
double parsePercent(const std::string& text, const std::string& option);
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
