// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/assistant.h"

#include <algorithm>

#include "records/steuer.h"
#include "records/text_ids.h"
#include "view/format.h"

namespace lc {
namespace {

// Keeps the order of the assistant's steps and turns the pipe data of paS into display text.
// ucfolge runs from 0 to 3 and back to 0, and each transition first tests for its own step, so a
// repeated or early click changes nothing. The table depends only on paS, not on the step that is
// due.
constexpr int32_t kMaterialChars = 20;
constexpr int kMaterials = 9;

}  // namespace

bool AssistantSteps::protocolDone() {
    if (ucfolge != 0) return false;
    ucfolge = 1;
    return true;
}

bool AssistantSteps::sectionsChosen(TParameterStruct& paS, int count) {
    if (ucfolge != 1 || count < 1 || count > 3) return false;
    // Stored as an index: a count of 2 is kept as 1.
    paS.ucsteuer[steuer::kSectionCount] = uint8_t(count - 1);
    ucfolge = 2;
    return true;
}

bool AssistantSteps::sectionsConfirmed() {
    if (ucfolge != 1) return false;
    ucfolge = 2;
    return true;
}

bool AssistantSteps::pipeDataDone() {
    if (ucfolge != 2) return false;
    ucfolge = 3;
    return true;
}

bool AssistantSteps::checkAgain() {
    if (ucfolge != 3) return false;
    ucfolge = 0;
    return true;
}

// The phase flips before it is returned, so the first call gives true; a change of step does not
// reset it.
bool AssistantSteps::blink() {
    ucst = ucst == 0 ? 1 : 0;
    return ucst == 1;
}

std::array<AssistantPipeRow, 3> assistantPipeTable(const TParameterStruct& paS, const LanguageTexts& tb,
                                                   uint8_t language) {
    std::array<AssistantPipeRow, 3> rows;
    const int n = steuer::sectionIndex(paS.ucsteuer);
    const int k = steuer::kindIndex(paS.ucsteuer);
    // Rows beyond n keep their defaults, hidden and empty.
    for (int s = 0; s <= n; ++s) {
        AssistantPipeRow& row = rows[size_t(s)];
        row.shown = true;
        row.length = zahltoasc(2, paS.flaenge[s][n][k]);
        row.velocity = zahltoasc(0, paS.fvschall[s][n][k]);
        // Limits the text id to the nine names: a stored 12 shows name 8.
        const int material = std::min<int>(paS.crohrmat[s][n][k], kMaterials - 1);
        row.material = textOf(tb, language, text::kFirstMaterialName + material, kMaterialChars + 1);
        row.diameter = zahltoasc(0, paS.frohrdn[s][n][k]);
    }
    return rows;
}

}  // namespace lc
