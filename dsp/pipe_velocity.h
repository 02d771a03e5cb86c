// SPDX-License-Identifier: GPL-3.0-or-later
// The speed of the fluid-borne wave in a fluid-filled elastic pipe, from the
// fluid, the wall's material and the pipe's diameter and wall thickness:
//
//   a = sqrt(K / rho) / sqrt(1 + c * (K / E) * (D / e))
//
// with the fluid's bulk modulus K and density rho, the wall's Young's modulus
// E, the inner diameter D, the wall thickness e and the restraint factor c.
// The materials and the water come from the tables in dsp/tables/.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lc {

struct Fluid {
    double bulkModulusPa = 0;
    double densityKgM3 = 0;
    // The speed of sound in the fluid itself, sqrt(K / rho).
    double soundSpeed() const;
};

inline constexpr double kDefaultWaterTemperatureC = 10.0;
// Water at `temperatureC`, interpolated in its table; nothing outside the
// table's temperatures.
std::optional<Fluid> water(double temperatureC);
// The temperatures the water table covers.
double lowestWaterTemperatureC();
double highestWaterTemperatureC();

struct PipeMaterial {
    std::string key;        // as the command line takes it: steel, pe100, ...
    std::string name;       // for a person: Steel, PE 100, ...
    std::string nameDe;     // the same in German: Stahl, PE 100, ...
    double modulusPa = 0;   // typical Young's modulus
    double spread = 0;      // one standard deviation of the modulus, as a fraction of it
    double poisson = 0;     // Poisson's ratio
    int tableMaterial = 0;  // the row of the velocity table the material belongs to
};

// Every row of the materials table, in its order.
const std::vector<PipeMaterial>& pipeMaterials();
// The material whose key matches `key` with case, blanks and hyphens
// ignored ("PE100", "pe-100" and "PE 100" are the same), or nullptr.
const PipeMaterial* findPipeMaterial(std::string_view key);

// How the pipe is held along its axis. A buried main is held by the soil's
// friction along its whole length, so anchored is the default.
enum class Restraint {
    Anchored,         // no axial movement anywhere: c = 1 - nu^2
    UpstreamAnchor,   // anchored at one end only: c = 1 - nu / 2
    ExpansionJoints,  // free to move axially throughout: c = 1
};
double restraintFactor(Restraint restraint, double poisson);

struct PipeWall {
    double outerDiameterM = 0;
    double thicknessM = 0;
};

enum class WallProblem {
    None,
    NotPositive,  // a diameter or a wall thickness of zero or less
    TooThick,     // the wall is half the outer diameter or more: no bore is left
};
WallProblem wallProblem(const PipeWall& wall);

// The wave speed for a wall of modulus `modulusPa`; the wall must have no
// WallProblem.
double waveSpeed(const Fluid& fluid, double modulusPa, double poisson, const PipeWall& wall, Restraint restraint);

struct VelocityEstimate {
    double velocity = 0;  // m/s, with the material's typical modulus
    double low = 0;       // with the modulus one spread lower
    double high = 0;      // with the modulus one spread higher
    // Half the range as a fraction of the velocity: one standard deviation.
    double relativeUncertainty() const;
};
VelocityEstimate pipeVelocity(const Fluid& fluid, const PipeMaterial& material, const PipeWall& wall,
                              Restraint restraint = Restraint::Anchored);

// The velocity table's last row is the user's own, of no material.
inline constexpr int kUserTableMaterial = 8;

// The relative uncertainty of a velocity `velocity` taken for a pipe of the
// velocity table's material `tableMaterial` in `fluid`, from the widest
// modulus spread among the table's materials of that row; nothing when the
// row has no material of the table (the user's own row). The formula gives
// it without the pipe's dimensions: 1 + c (K/E) (D/e) is (a0/a)^2, and
// da/a = (1 - (a/a0)^2) / 2 * dE/E.
std::optional<double> tableVelocityUncertainty(int tableMaterial, double velocity, const Fluid& fluid);

}  // namespace lc
