// SPDX-License-Identifier: GPL-3.0-or-later
// The assistant dialog (200) without its window: the four steps with the due
// one blinking, and the table of the chosen pipe data. The dialog works on
// the dialog copy paS; OK is accepted only once the fourth step is due.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/records.h"
#include "view/texts.h"

namespace lc {

inline constexpr int kDialogAssistant = 200;

// Control ids of the dialog; a label's or a button's id is also the id of the
// text a language file puts on it.
namespace assistant_ids {
enum Control : int {
    kStep1Text = 1188,  // the instructions of the four steps
    kStep2Text = 1189,
    kStep3Text = 1190,
    kStep4Text = 1191,
    kStepNumber1 = 3094,  // + step: the blinking step numbers
    kProtocol = 3300,
    kOk1 = 3301,
    kOneSection = 3302,
    kTwoSections = 3303,
    kThreeSections = 3304,
    kOk2 = 3305,
    kPipeData = 3306,
    kOk3 = 3307,
    kCheck = 3308,
    kPipeDataHeading = 1192,
    kLengthHeading = 1245,
    kVelocityHeading = 1246,
    kMaterialHeading = 1247,
    kDiameterHeading = 1248,
    kFirstLengthCell = 3103,    // + section; the velocity, material and diameter
    kFirstVelocityCell = 3106,  // cells follow in steps of three
    kFirstMaterialCell = 3109,
    kFirstDiameterCell = 3112,
};
}  // namespace assistant_ids

class AssistantSteps {
public:
    // The step that is due: 0 protocol, 1 section count, 2 pipe data, 3 check.
    uint8_t due() const { return ucfolge; }

    // Each returns true when its step was due and is now done; a handler of
    // a step that is not due does nothing.
    bool protocolDone();                                    // 3300, 3301
    bool sectionsChosen(TParameterStruct& paS, int count);  // 3302..3304: count 1..3
    bool sectionsConfirmed();                               // 3305: the count stays
    bool pipeDataDone();                                    // 3306, 3307
    bool checkAgain();                                      // 3308: back to step 1
    // OK closes the dialog only in the fourth step.
    bool mayClose() const { return ucfolge == 3; }

    // The 500 ms tick: true when the due step's number is shown now.
    bool blink();

private:
    uint8_t ucfolge = 0;  // the due step
    uint8_t ucst = 0;     // blink phase of its number
};

// One row of the table "Gewaehlte Rohrdaten".
struct AssistantPipeRow {
    bool shown = false;
    std::string length, velocity, material, diameter;
};

// The rows of the sections paS describes (its section count and kind).
std::array<AssistantPipeRow, 3> assistantPipeTable(const TParameterStruct& paS, const LanguageTexts& tb,
                                                   uint8_t language);

}  // namespace lc
