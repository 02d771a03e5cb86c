// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the Darstellung (view) menu as an object of their own:
// each shows or hides one curve, or the noise curves, sets its check mark and
// has the window redrawn. The menu table binds them by command id.
#pragma once

#include <functional>

#include "records/records.h"

namespace lc {

class ViewMenuCommands {
public:
    // What the commands need of the window.
    struct Window {
        std::function<void(int menuId, bool on)> setCheck;
        std::function<void()> redraw;
    };
    ViewMenuCommands(ProgramRecords& st, Window window) : st_(st), window_(std::move(window)) {}

    // Runs the command bound to `id`; false for an id that is not one of them.
    bool run(int id);

    // Hiding the curve the result is taken from makes the other one the
    // result curve; showing one puts its cursor on its recorded result.
    void toggleCorrelation();    // Korrelation (CMKorrelation)
    void toggleTopFunction();    // Topfunktion (CMTopfunktion)
    void toggleCoherence();      // Kohärenzfunktion (CMKohaerenzfunktion)
    void toggleCrossSpectrum();  // Kreuzspektrum (CMKreuzspektrum)
    void toggleSpectrum1();      // Spektrum gelber Kanal 1 (CMSpektrum1)
    void toggleSpectrum2();      // Spektrum grüner Kanal 2 (CMSpektrum2)
    void toggleNoiseCurves();    // Geräusch (CMLeckgeraeusch)

private:
    // Flips the show byte of a curve and its check mark, on screen and paper.
    void toggleCurve(int showByte, int menuId);
    void takeResultFrom(uint8_t curve);

    ProgramRecords& st_;
    Window window_;
};

}  // namespace lc
