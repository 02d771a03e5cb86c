// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/pipe_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/velocity_tables.h"
#include "view/format.h"
#include "view/language_vocabulary.h"
#include "view/texts.h"

namespace lc {
namespace {

using namespace steuer;

// Holds the logic of the pipe-data form apart from its widgets: fill turns the record into texts,
// click and takeComputed replace the values of one section, and store turns the texts back into
// limited numbers. ucfolge names the section that the next click or computed velocity goes to, and
// moves on after each. The material is kept as a number in ireihe beside its displayed name, since
// store needs the number. The small functions before the form map table cells to control ids and
// pick the table in use.
constexpr float kLengthMin = 1.0f, kLengthMax = 3000.0f;
constexpr float kVelocityMin = 150.0f, kVelocityMax = 2000.0f;
constexpr int kRowPitch = 20;  // control ids between two table rows

// strtof reads the number at the start and ignores the rest, so "12abc" gives 12 and "abc" gives
// 0. Infinity and NaN also become 0, so no such value reaches the record.
float numberOf(const std::string& text, std::size_t maxChars) {
    const std::string head = text.substr(0, maxChars);
    const float v = std::strtof(head.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0f;
}

int kindOf(const TParameterStruct& pa) { return kindIndex(pa.ucsteuer); }
int countOf(const TParameterStruct& pa) { return sectionIndex(pa.ucsteuer); }

}  // namespace

// Material 2 and diameter 3 give an offset of 2 * 20 + 3 = 43; tableCellOf undoes this with 43 /
// 20 = 2 and 43 % 20 = 3.
int tableCellControl(TableCell cell) { return pipe_ids::kFirstCell + kRowPitch * cell.material + cell.diameter; }

std::optional<TableCell> tableCellOf(int control) {
    const int offset = control - pipe_ids::kFirstCell;
    // Division truncates toward zero, so an offset of -5 would give material 0 and diameter -5 and
    // pass the upper limits below.
    if (offset < 0) return std::nullopt;
    const TableCell cell{offset / kRowPitch, offset % kRowPitch};
    if (cell.material >= kMaterialCount || cell.diameter >= kDiameterCount) return std::nullopt;
    return cell;
}

std::string tableCellText(int32_t v) { return v == 0 ? std::string(" ") : std::to_string(v); }

// The dashes are for display only: numberOf finds no number in them, so store writes 0 for such a
// diameter.
std::string diameterText(float dn) { return dn == kMissingDiameter ? std::string("- - - -") : zahltoasc(0, dn); }

bool individualTableInUse(const TParameterStruct& pa) { return pa.ucsteuer[kVelocityTable] == 1; }

const VelocityTable& tableInUse(const ProgramFiles& files, const TParameterStruct& pa) {
    return individualTableInUse(pa) ? files.ivmatind : files.ivmat;
}

int readTableInUse(ProgramFiles& files, const TParameterStruct& pa) {
    const bool individual = individualTableInUse(pa);
    return ladspeichvschall(files, 0, individual ? 1 : 0, velocityTablePath(files, individual));
}

std::string materialName(const ProgramTexts& texts, const TParameterStruct& pa, int m) {
    const int32_t id = pipe_ids::kFirstMaterialName + m;
    return textOf(texts, pa, id);
}

void PipeDataForm::fill(const ProgramTexts& texts, const TParameterStruct& pa) {
    const int n = countOf(pa), k = kindOf(pa);
    // n is an index, one less than the number of sections; the record keeps separate values for
    // each section, section count and kind.
    sections = n + 1;
    headerShown = sections > 1;
    for (int s = 0; s < 3; ++s) {
        numberShown[size_t(s)] = s < sections && sections > 1;
        PipeSectionFields& f = rows[size_t(s)];
        // Rows beyond the current number of sections are emptied, so no texts of an earlier fill
        // remain in them.
        f = {};
        if (s >= sections) continue;
        const int m = pa.crohrmat[s][n][k];
        f.number = std::to_string(s + 1);
        f.length = zahltoasc(2, pa.flaenge[s][n][k]);
        f.velocity = zahltoasc(0, pa.fvschall[s][n][k]);
        f.material = materialName(texts, pa, m);
        f.diameter = diameterText(pa.frohrdn[s][n][k]);
        ireihe[size_t(s)] = m;
    }
}

bool PipeDataForm::click(const ProgramFiles& files, const ProgramTexts& texts, const TParameterStruct& pa,
                         TableCell cell) {
    // blink may just have hidden a number, so all are shown again before the target can move on;
    // this happens even if the cell is then refused.
    showNumbers();
    const int32_t v = tableInUse(files, pa)[cell.material][cell.diameter];
    // A cell below the lowest table velocity is no choice: the rows and the target section stay as
    // they are.
    if (v < kLowestTableVelocity) return false;
    const size_t s = ucfolge;
    ireihe[s] = cell.material;
    rows[s].velocity = std::to_string(v);
    rows[s].material = materialName(texts, pa, cell.material);
    rows[s].diameter = std::to_string(files.idn[cell.diameter]);
    // The target goes round: with three sections 0, 1, 2 and back to 0, with one section always 0.
    ucfolge = uint8_t((ucfolge + 1) % sections);
    return true;
}

void PipeDataForm::takeComputed(const ProgramTexts& texts, const TParameterStruct& pa, int tableMaterial,
                                double velocity, double outerDiameterMm) {
    showNumbers();
    const size_t s = ucfolge;
    ireihe[s] = tableMaterial;
    rows[s].velocity = zahltoasc(0, float(velocity));
    rows[s].material = materialName(texts, pa, tableMaterial);
    rows[s].diameter = zahltoasc(0, float(outerDiameterMm));
    ucfolge = uint8_t((ucfolge + 1) % sections);
}

void PipeDataForm::blink() {
    ucst = ucst ? 0 : 1;
    // Only the number of the section to be filled next blinks; a single section has no number to
    // show.
    if (sections > 1) numberShown[ucfolge] = ucst == 1;
}

void PipeDataForm::showNumbers() {
    for (int s = 0; s < 3; ++s) numberShown[size_t(s)] = s < sections && sections > 1;
}

void PipeDataForm::store(TParameterStruct& pa) const {
    const int n = countOf(pa), k = kindOf(pa);
    // The second condition keeps to the sections of the record's present count, in case the form
    // was filled for a larger one.
    for (int s = 0; s < sections && s <= n; ++s) {
        const PipeSectionFields& f = rows[size_t(s)];
        // Text that is no number counts as 0 and is raised to the lower limit, so an empty length
        // is stored as 1 and an empty velocity as 150.
        const float length = minmax(kLengthMin, numberOf(f.length, kFieldChars), kLengthMax);
        pa.flaenge[s][n][k] = length;
        if (s == 0) {
            // The first section's length is also kept for the three-point measurement: in slot 1
            // once a channel has been moved, otherwise in slot 0.
            const uint8_t phase = pa.ucsteuer[kThreePointPhase];
            pa.flaenge3pkt[phase == kThreePointMovedYellow || phase == kThreePointMovedGreen ? 1 : 0] = length;
        }
        pa.fvschall[s][n][k] = minmax(kVelocityMin, numberOf(f.velocity, kFieldChars), kVelocityMax);
        // Unlike length and velocity, the diameter is read at its full length and stored without
        // limits.
        pa.frohrdn[s][n][k] = numberOf(f.diameter, f.diameter.size());
        pa.crohrmat[s][n][k] = uint8_t(ireihe[size_t(s)]);
    }
}

}  // namespace lc
