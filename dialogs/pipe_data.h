// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe-data dialog's form: one to three section rows (length and velocity
// typed; material, diameter and velocity taken together by a click on a
// cell of the velocity table), the row that the next click fills, its
// blinking number, and what OK writes into the parameters.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "records/program_files.h"
#include "records/records.h"
#include "view/texts.h"
#include "dialogs/velocity_tables.h"

namespace lc {

// Control ids of dialog 207; a label's id is also the id of its text.
namespace pipe_ids {
enum Control : int {
    kNumberHeader = 3093,
    kLengthHeader = 1245,
    kVelocityHeader = 1246,
    kMaterialHeader = 1247,
    kDiameterHeader = 1248,
    kNumber1 = 3094,  // the section numbers 1 to 3
    kNumber2 = 3095,
    kNumber3 = 3096,
    kLength1 = 3103,  // the fields of sections 1 to 3
    kLength2 = 3104,
    kLength3 = 3105,
    kVelocity1 = 3106,
    kVelocity2 = 3107,
    kVelocity3 = 3108,
    kMaterial1 = 3109,
    kMaterial2 = 3110,
    kMaterial3 = 3111,
    kDiameter1 = 3112,
    kDiameter2 = 3113,
    kDiameter3 = 3114,
    kDiameterRowHeading = 1440,
    kFirstDiameterHeading = 3400,  // + diameter index
    kFirstMaterialName = 1441,     // + material index
    kFirstCell = 3580,             // + 20 * material + diameter
    kStandardTable = 3082,
    kIndividualTable = 3083,
    kHint = 3151,
};
inline constexpr Control kNumber[3] = {kNumber1, kNumber2, kNumber3};
inline constexpr Control kLength[3] = {kLength1, kLength2, kLength3};
inline constexpr Control kVelocity[3] = {kVelocity1, kVelocity2, kVelocity3};
inline constexpr Control kMaterial[3] = {kMaterial1, kMaterial2, kMaterial3};
inline constexpr Control kDiameter[3] = {kDiameter1, kDiameter2, kDiameter3};
}  // namespace pipe_ids

inline constexpr int kFieldChars = 6;               // length and velocity fields
inline constexpr float kMissingDiameter = 3333.0f;  // a diameter the device import did not know
inline constexpr int32_t kLowestTableVelocity = 150;

struct TableCell {
    int material;  // 0..8
    int diameter;  // 0..18
};
int tableCellControl(TableCell cell);
std::optional<TableCell> tableCellOf(int control);

// A single blank for no value, else the velocity.
std::string tableCellText(int32_t v);
// The diameter of a section as shown: "- - - -" when it is missing.
std::string diameterText(float dn);

// The table that the pipe data take their values from (ucsteuer[steuer::kVelocityTable]).
const VelocityTable& tableInUse(const ProgramFiles& files, const TParameterStruct& pa);
bool individualTableInUse(const TParameterStruct& pa);
// Reads the file of the table in use into it; the result of ladspeichvschall.
int readTableInUse(ProgramFiles& files, const TParameterStruct& pa);

// A material name (text::kFirstMaterialName + m) as the language selects it.
std::string materialName(const ProgramTexts& texts, const TParameterStruct& pa, int m);

struct PipeSectionFields {
    std::string number, length, velocity, material, diameter;
};

struct PipeDataForm {
    int sections = 1;  // 1..3
    std::array<PipeSectionFields, 3> rows{};
    std::array<int, 3> ireihe{};  // material index per section
    uint8_t ucfolge = 0;          // section the next table click fills
    uint8_t ucst = 0;             // blink phase
    bool headerShown = false;
    std::array<bool, 3> numberShown{};

    // The section rows from `pa` (ucsteuer[steuer::kSectionCount] + 1 sections of kind ucsteuer[steuer::kKind]).
    void fill(const ProgramTexts& texts, const TParameterStruct& pa);
    // A click on a cell: a value of at least 150 m/s fills velocity,
    // material and diameter of section ucfolge and moves on to the next
    // section (after the last back to the first). True when it filled.
    bool click(const ProgramFiles& files, const ProgramTexts& texts, const TParameterStruct& pa, TableCell cell);
    // The calculator's velocity for section ucfolge, as a click on a cell
    // would fill it: the velocity, the velocity table's row of `material`
    // and the outer diameter; then on to the next section.
    void takeComputed(const ProgramTexts& texts, const TParameterStruct& pa, int tableMaterial, double velocity,
                      double outerDiameterMm);
    // Every 500 ms: the number of the section to fill next shows and hides.
    void blink();
    // The numbers of the sections shown again (after a click into a row).
    void showNumbers();
    // OK: the fields into the pipe arrays of `pa`, lengths limited to
    // 1..3000 m and velocities to 150..2000 m/s; a missing diameter gives 0.
    void store(TParameterStruct& pa) const;
};

}  // namespace lc
