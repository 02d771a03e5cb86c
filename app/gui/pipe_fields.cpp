// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe data in the edit fields of the main window: filled from a
// parameter record, read back with their limits, and the test whether the
// user changed one of them.
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

#include "records/text_ids.h"
#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "records/curve_slots.h"
#include "view/format.h"

namespace lc {

namespace {

// The text of a field as a number: text that is no number gives 0.
float fieldValue(const QLineEdit* e, int maxChars) {
    // Text beyond maxChars is ignored: with 6, "1234.567" is read as 1234.5. strtof stops at the
    // first character that does not fit, so "12abc" gives 12. It also accepts "inf" and "nan" and
    // overflows on "1e99"; the finite test turns these into 0.
    const std::string s = e->text().left(maxChars).toStdString();
    const float v = std::strtof(s.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0f;
}

// Lower and upper limits for values read from the fields. An empty field reads as 0 and so ends up
// as length 1 or velocity 150.
constexpr float kLengthMin = 1.0f, kLengthMax = 3000.0f;
constexpr float kVelocityMin = 150.0f, kVelocityMax = 2000.0f;

}  // namespace

void TKWWindow::setCheck(int id, bool on) {
    // Without a menu the call does nothing, so the marks can be set before the menu exists.
    if (menu_) menu_->check(id, on);
}

void TKWWindow::setCheckMarks(const TParameterStruct& pa) {
    using namespace steuer;
    const auto& u = pa.ucsteuer;
    const int n = sectionIndex(u);
    setCheck(CM_ROHR1ABSCHNITT, n == 0);
    setCheck(CM_ROHR2ABSCHNITTE, n == 1);
    setCheck(CM_ROHR3ABSCHNITTE, n == 2);
    // The standard mark is the absence of both special modes, so it has to be worked out from the
    // same two bytes as the velocity and three-point marks.
    setCheck(CM_STANDARD, u[kThreePointPhase] == kThreePointOff && u[kSoundVelocityMode] == 0);
    setCheck(CM_VSCHALLMESS, u[kSoundVelocityMode] == 1);
    setCheck(CM_DREIPKTMESS, u[kThreePointPhase] != kThreePointOff);
    setCheck(CM_LECKGERAEUSCH, u[kNoiseLayout] != kNoiseHidden);
    // Relies on six consecutive command ids from CM_KORRELATION on, in the same order as
    // kCurveSlots.
    for (int i = 0; i < 6; ++i) setCheck(CM_KORRELATION + i, u[kCurveSlots[i].showByte] != 0);
}

// Fills the fields from the record passed in, which need not be the window's own, then shows those
// that fit the mode. setText also resets a field's modified flag, so testedit reports only what
// the user types afterwards.
void TKWWindow::Daten_in_Bildschirm(const TParameterStruct& pa) {
    const auto& u = pa.ucsteuer;
    const int k = steuer::kindIndex(u), n = steuer::sectionIndex(u);
    const gui::TextSource t = texts();
    button(ID_ZEITZOOMPLUS)->setText(QString::fromUtf8(t.line(text::kTimeZoomPlus).c_str()));
    button(ID_ZEITZOOMMINUS)->setText(QString::fromUtf8(t.line(text::kTimeZoomMinus).c_str()));
    button(ID_FREQUENZZOOMPLUS)->setText(QString::fromUtf8(t.line(text::kFrequencyZoomPlus).c_str()));
    button(ID_FREQUENZZOOMMINUS)->setText(QString::fromUtf8(t.line(text::kFrequencyZoomMinus).c_str()));

    setCheckMarks(pa);

    auto put = [&](int id, float value, int decimals) {
        edit(id)->setText(QString::fromStdString(zahltoasc(uint8_t(decimals), value)));
    };
    if (n == 0) {
        const float l1 = pa.flaenge[0][0][k];
        // One decimal from 100 on keeps long values within the 6 characters read back: 1234.5
        // fits, 1234.56 would lose its last digit.
        put(ID_ROHR1, l1, l1 >= 100.0f ? 1 : 2);
        put(ID_VS1, pa.fvschall[0][0][k], 0);
        if (u[steuer::kSoundVelocityMode] == 1) put(ID_ROHRK, pa.fleckkuenst[k], 2);
        if (u[steuer::kThreePointPhase] != steuer::kThreePointOff) {
            put(ID_ROHRV, pa.flaenge3pkt[0], 2);
            put(ID_ROHRN, pa.flaenge3pkt[1], 2);
        }
    } else {
        const int lengths[3] = {ID_ROHR1, ID_ROHR2, ID_ROHR3}, velocities[3] = {ID_VS1, ID_VS2, ID_VS3};
        for (int s = 0; s <= n; ++s) {
            // The second index is the section count, so each count keeps its own lengths and
            // velocities. Switching from two sections to three does not overwrite the values
            // entered for two.
            put(lengths[s], pa.flaenge[s][n][k], 2);
            put(velocities[s], pa.fvschall[s][n][k], 0);
        }
    }

    const bool gains = u[steuer::kNoiseLayout] != steuer::kNoiseHidden &&
                       u[steuer::kAssistant] != steuer::kAssistantDone;
    for (int id :
         {ID_GELBPLUS, ID_GRUENPLUS, ID_VERSTGELBPLUS, ID_VERSTGELBMINUS, ID_VERSTGRUENPLUS, ID_VERSTGRUENMINUS})
        button(id)->setVisible(gains);

    const bool velocityRun = n == 0 && u[steuer::kSoundVelocityMode] == 1 &&
                             u[steuer::kThreePointPhase] == steuer::kThreePointOff;
    // With one section and the three-point measurement on, the fields ID_ROHRV and ID_ROHRN take
    // the place of ID_ROHR1. With more sections they stay hidden whatever the phase.
    const bool threePoint = n == 0 && u[steuer::kThreePointPhase] != steuer::kThreePointOff;
    edit(ID_ROHR1)->setVisible(!threePoint);
    edit(ID_VS1)->setVisible(true);
    edit(ID_ROHR2)->setVisible(n >= 1);
    edit(ID_VS2)->setVisible(n >= 1);
    edit(ID_ROHR3)->setVisible(n >= 2);
    edit(ID_VS3)->setVisible(n >= 2);
    edit(ID_ROHRK)->setVisible(velocityRun);
    edit(ID_ROHRV)->setVisible(threePoint);
    edit(ID_ROHRN)->setVisible(threePoint);
}

// The counterpart of Daten_in_Bildschirm: it writes to the window's own record, under the indices
// of the current kind and section count. Every value is limited on the way in, but the fields keep
// their text until they are filled again.
void TKWWindow::Bildschirm_in_Rohrdaten() {
    TParameterStruct& pa = st_.parameterStruct;
    const auto& u = pa.ucsteuer;
    const int k = steuer::kindIndex(u), n = steuer::sectionIndex(u);
    auto length = [&](int id) { return minmax(kLengthMin, fieldValue(edit(id), 6), kLengthMax); };
    auto velocity = [&](int id) { return minmax(kVelocityMin, fieldValue(edit(id), 4), kVelocityMax); };
    if (n == 0) {
        const float l1 = length(ID_ROHR1);
        pa.flaenge[0][0][k] = l1;
        pa.flaenge3pkt[0] = l1;
        pa.fvschall[0][0][k] = velocity(ID_VS1);
        // The position cannot lie beyond the pipe, so the length must be read first: with length
        // 80, an entry of 95 becomes 80.
        if (u[steuer::kSoundVelocityMode] == 1) pa.fleckkuenst[k] = minmax(0.0f, fieldValue(edit(ID_ROHRK), 6), l1);
        if (u[steuer::kThreePointPhase] != steuer::kThreePointOff) {
            pa.flaenge3pkt[0] = length(ID_ROHRV);
            pa.flaenge3pkt[1] = length(ID_ROHRN);
            // The third length is derived, never typed: 120 and 45 give 75. The pipe length for
            // the calculation then follows the phase, 120 in the first and 45 in the later one.
            pa.flaenge3pkt[2] = pa.flaenge3pkt[0] - pa.flaenge3pkt[1];
            pa.flaenge[0][0][k] = u[steuer::kThreePointPhase] == steuer::kThreePointFirst ? pa.flaenge3pkt[0]
                                                                                          : pa.flaenge3pkt[1];
        }
        return;
    }
    const int lengths[3] = {ID_ROHR1, ID_ROHR2, ID_ROHR3}, velocities[3] = {ID_VS1, ID_VS2, ID_VS3};
    for (int s = 0; s <= n; ++s) {
        pa.flaenge[s][n][k] = length(lengths[s]);
        pa.fvschall[s][n][k] = velocity(velocities[s]);
    }
}

// Tells whether the user changed one of the fields belonging to the current mode. Asking has a
// side effect: the flags are cleared on the way.
bool TKWWindow::testedit(const TParameterStruct& pa) {
    const auto& u = pa.ucsteuer;
    std::vector<int> order;
    if (u[steuer::kSectionCount] == 0) {
        order = {ID_ROHR1, ID_VS1};
        if (u[steuer::kSoundVelocityMode] == 1) order.push_back(ID_ROHRK);
        if (u[steuer::kThreePointPhase] != steuer::kThreePointOff) order.insert(order.end(), {ID_ROHRV, ID_ROHRN});
    } else {
        order = {ID_ROHR1, ID_VS1, ID_ROHR2, ID_VS2};
        if (u[steuer::kSectionCount] >= 2) order.insert(order.end(), {ID_ROHR3, ID_VS3});
    }
    for (int id : order) {
        QLineEdit* e = edit(id);
        const bool modified = e->isModified();
        // Cleared before the return, so one change is reported once. The search stops at the first
        // changed field and later ones keep their flag: if length and velocity were both edited,
        // two calls return true and the third false.
        e->setModified(false);
        if (modified) return true;
    }
    return false;
}

}  // namespace lc
