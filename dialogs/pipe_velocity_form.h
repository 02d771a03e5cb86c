// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe data dialog's calculator: the velocity of a section from the
// pipe's material, outer diameter and wall thickness, in water of a
// temperature, as the user types them; and what the dialog shows of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "dsp/pipe_velocity.h"
#include "records/records.h"
#include "view/texts.h"

namespace lc {

// Control ids of the calculator's row in dialog 207.
namespace pipe_velocity_ids {
enum Control : int {
    kHeading = 3160,
    kMaterialLabel = 3161,
    kOuterDiameterLabel = 3162,
    kWallLabel = 3163,
    kTemperatureLabel = 3164,
    kMaterial = 3165,
    kOuterDiameter = 3166,
    kWall = 3167,
    kTemperature = 3168,
    kResult = 3169,
    kTake = 3170,
};
}  // namespace pipe_velocity_ids

struct PipeVelocityFields {
    std::string material = "pe100";   // a key of the materials table
    std::string outerDiameter, wall;  // mm
    std::string temperature = "10";   // °C
};

struct PipeVelocityOutcome {
    std::optional<VelocityEstimate> estimate;  // when the fields give a velocity the pipe fields take
    double outerDiameterMm = 0;
    int32_t problem = 0;  // else the text id of what is wrong
};

// The velocity the fields describe, or why they describe none.
PipeVelocityOutcome computePipeVelocity(const PipeVelocityFields& fields);

// "378 m/s (340 - 411)" for a velocity, else the text of the problem; an
// empty text while no diameter and wall are typed.
std::string pipeVelocityText(const ProgramTexts& texts, const TParameterStruct& pa, const PipeVelocityOutcome& outcome,
                             const PipeVelocityFields& fields);

// The calculator's inputs for each of the three sections. The measurement
// file has no room for them, so they are a setting of the computer:
// leakcorr.ini of the configuration folder, [PipeVelocity] Material1,
// OuterDiameter1, Wall1, ... and Temperature. What is missing or unknown
// there keeps the default.
std::array<PipeVelocityFields, 3> loadPipeVelocityFields();
// False when the settings file cannot be written.
bool savePipeVelocityFields(const std::array<PipeVelocityFields, 3>& fields);

// A material's name in the language the program speaks.
std::string pipeMaterialName(const ProgramTexts& texts, const TParameterStruct& pa, const PipeMaterial& material);

}  // namespace lc
