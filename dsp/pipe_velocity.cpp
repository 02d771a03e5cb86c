// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/pipe_velocity.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "dsp/pipe_tables.inc"

namespace lc {
namespace {

// Computes how fast a pressure wave travels in a filled pipe, and how uncertain that speed is,
// from two CSV tables built into the program. Each table is parsed on first use into a static
// vector that later calls share, and a malformed row or number throws std::logic_error. water()
// turns a temperature into a Fluid, findPipeMaterial() turns a key into a material, and
// pipeVelocity() puts both through waveSpeed() three times for the typical, low and high modulus.
// Callers check the wall with wallProblem() first, because waveSpeed() divides by the thickness
// without a test.
std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// The data rows of a table: lines that are neither comments, empty nor the
// header, each split at its commas into `columns` cells.
std::vector<std::vector<std::string_view>> tableRows(std::string_view csv, std::size_t columns) {
    // The cells are views into `csv`, so that text must outlive them.
    std::vector<std::vector<std::string_view>> rows;
    bool headerSeen = false;
    for (std::string_view line : splitOn(csv, '\n')) {
        // The newline that ends the last row leaves an empty part behind it, which is dropped
        // here.
        if (line.empty() || line.front() == '#') continue;
        if (!headerSeen) {
            headerSeen = true;
            continue;
        }
        std::vector<std::string_view> cells = splitOn(line, ',');
        if (cells.size() != columns)
            throw std::logic_error("pipe table: a row without its " + std::to_string(columns) + " cells");
        rows.push_back(std::move(cells));
    }
    return rows;
}

double cellNumber(std::string_view cell) {
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // The whole cell must be consumed: "12 " or "1.5x" throws instead of passing as 12 or 1.5.
    if (error != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value))
        throw std::logic_error("pipe table: \"" + std::string(cell) + "\" is not a number");
    return value;
}

std::string comparable(std::string_view key) {
    std::string out;
    for (char c : key)
        if (c != ' ' && c != '-' && c != '_') out.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

struct WaterRow {
    double temperatureC, density, soundSpeed;
};

const std::vector<WaterRow>& waterTable() {
    // Rows must stand in rising temperature, since the limits are read from the first and last row
    // and water() searches by bisection.
    static const std::vector<WaterRow> rows = [] {
        std::vector<WaterRow> out;
        for (const auto& cells : tableRows(tables::kWaterCsv, 3))
            out.push_back({cellNumber(cells[0]), cellNumber(cells[1]), cellNumber(cells[2])});
        return out;
    }();
    return rows;
}

}  // namespace

double Fluid::soundSpeed() const { return std::sqrt(bulkModulusPa / densityKgM3); }

double lowestWaterTemperatureC() { return waterTable().front().temperatureC; }
double highestWaterTemperatureC() { return waterTable().back().temperatureC; }

std::optional<Fluid> water(double temperatureC) {
    const std::vector<WaterRow>& rows = waterTable();
    // Written as a negated range test so that a NaN temperature also gives nothing. Past it,
    // lower_bound cannot return end().
    if (!(temperatureC >= rows.front().temperatureC && temperatureC <= rows.back().temperatureC)) return std::nullopt;
    auto above = std::lower_bound(rows.begin(), rows.end(), temperatureC,
                                  [](const WaterRow& r, double t) { return r.temperatureC < t; });
    const WaterRow& hi = *above;
    const WaterRow& lo = above == rows.begin() ? hi : *(above - 1);
    // Between rows at 10 and 20, a temperature of 12.5 gives f = 0.25. On the first row lo and hi
    // are the same row, and f = 0 avoids 0 / 0.
    const double f = hi.temperatureC > lo.temperatureC
                         ? (temperatureC - lo.temperatureC) / (hi.temperatureC - lo.temperatureC)
                         : 0.0;
    const double density = lo.density + f * (hi.density - lo.density);
    const double speed = lo.soundSpeed + f * (hi.soundSpeed - lo.soundSpeed);
    // The modulus is derived as rho * a^2, so Fluid::soundSpeed() gives back the interpolated
    // speed.
    return Fluid{density * speed * speed, density};
}

const std::vector<PipeMaterial>& pipeMaterials() {
    static const std::vector<PipeMaterial> materials = [] {
        std::vector<PipeMaterial> out;
        // The table holds the modulus in GPa and the spread in percent: cells 200 and 5 become
        // 2e11 Pa and 0.05.
        for (const auto& c : tableRows(tables::kPipeMaterialsCsv, 7))
            out.push_back({std::string(c[0]), std::string(c[1]), std::string(c[2]), cellNumber(c[3]) * 1e9,
                           cellNumber(c[4]) / 100.0, cellNumber(c[5]), int(cellNumber(c[6]))});
        return out;
    }();
    return materials;
}

const PipeMaterial* findPipeMaterial(std::string_view key) {
    // Both sides are reduced alike, underscores included. The first match wins, and the pointer
    // stays valid because the static vector is never changed.
    const std::string wanted = comparable(key);
    for (const PipeMaterial& m : pipeMaterials())
        if (comparable(m.key) == wanted) return &m;
    return nullptr;
}

double restraintFactor(Restraint restraint, double poisson) {
    switch (restraint) {
        case Restraint::Anchored: return 1.0 - poisson * poisson;
        case Restraint::UpstreamAnchor: return 1.0 - poisson / 2.0;
        case Restraint::ExpansionJoints: return 1.0;
    }
    return 1.0;
}

WallProblem wallProblem(const PipeWall& wall) {
    // The negated comparisons also catch NaN, which is reported as NotPositive.
    if (!(wall.outerDiameterM > 0.0) || !(wall.thicknessM > 0.0)) return WallProblem::NotPositive;
    if (!(2.0 * wall.thicknessM < wall.outerDiameterM)) return WallProblem::TooThick;
    return WallProblem::None;
}

double waveSpeed(const Fluid& fluid, double modulusPa, double poisson, const PipeWall& wall, Restraint restraint) {
    // With an outer diameter of 0.11 and a wall of 0.01 the bore is 0.09 and D / e is 9. If K / E
    // is 1/3 and c is 1, the stiffness is 3 and the wave runs at half the fluid's own speed.
    const double inner = wall.outerDiameterM - 2.0 * wall.thicknessM;
    const double stiffness = restraintFactor(restraint, poisson) * (fluid.bulkModulusPa / modulusPa) *
                             (inner / wall.thicknessM);
    return fluid.soundSpeed() / std::sqrt(1.0 + stiffness);
}

double VelocityEstimate::relativeUncertainty() const { return velocity > 0.0 ? (high - low) / (2.0 * velocity) : 0.0; }

VelocityEstimate pipeVelocity(const Fluid& fluid, const PipeMaterial& m, const PipeWall& wall, Restraint restraint) {
    // A softer wall slows the wave, so the reduced modulus gives `low`. The spread must stay below
    // 1, or that modulus is no longer positive.
    return {waveSpeed(fluid, m.modulusPa, m.poisson, wall, restraint),
            waveSpeed(fluid, m.modulusPa * (1.0 - m.spread), m.poisson, wall, restraint),
            waveSpeed(fluid, m.modulusPa * (1.0 + m.spread), m.poisson, wall, restraint)};
}

std::optional<double> tableVelocityUncertainty(int tableMaterial, double velocity, const Fluid& fluid) {
    // Stays empty until a material of the row is found, which keeps "no material" apart from a
    // spread of zero.
    std::optional<double> spread;
    for (const PipeMaterial& m : pipeMaterials())
        if (m.tableMaterial == tableMaterial) spread = std::max(spread.value_or(0.0), m.spread);
    if (!spread) return std::nullopt;
    const double ratio = velocity / fluid.soundSpeed();
    // At 0.6 of the fluid's speed and a spread of 0.1 this is 0.64 / 2 * 0.1 = 0.032. A velocity
    // above the fluid's speed is held at 0.
    return std::max(0.0, 1.0 - ratio * ratio) / 2.0 * *spread;
}

}  // namespace lc
