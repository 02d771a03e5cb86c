// SPDX-License-Identifier: GPL-3.0-or-later
// A started window whose runs are watched: the passes done at every redraw
// and evaluation, the status codes written, and a scripted block source.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <fstream>
#include <functional>
#include <vector>

#include "acq/acquisition.h"
#include "app/gui/commands.h"
#include "app/program_state.h"
#include "window_fixture.h"

namespace lc::test {

struct RunLog {
    std::vector<int32_t> batches;      // ilauf at every noise-curve redraw
    std::vector<int32_t> evaluations;  // ilauf at every correlation drawn
    std::vector<int> statuses;
    int runsStarted = 0;
    int runsEnded = 0;
};

class RunWindow : public StartedWindow {
public:
    explicit RunWindow(const std::function<void(const std::filesystem::path&)>& configure = {})
        : StartedWindow(1024, 768, configure) {
        RunHooks tap;
        tap.afterBatch = [this] { log.batches.push_back(st().ilauf); };
        tap.afterEvaluation = [this] { log.evaluations.push_back(st().ilauf); };
        tap.showStatus = [this](int code) { log.statuses.push_back(code); };
        tap.runStarting = [this] { ++log.runsStarted; };
        tap.runEnded = [this] {
            ++log.runsEnded;
            window().displayTimer().stop();  // the tests tick by hand
        };
        tap.pumpEvents = [this] {
            if (onPump) onPump();
        };
        window().setRunObserver(tap);
    }

    // Blocks from the simulation; `power` (if set) replaces the powers of
    // block n (counted from 0 over every block read) before the check.
    void scriptBlocks(std::function<void(int n, TParameterStruct& pa)> power) {
        BlockSource source;
        source.readBlock = [this, power](ProgramState& s, TParameterStruct& pa) {
            einlesen(s, pa, s.ikanal1, s.ikanal2);
            if (power) power(blocksRead, pa);
            ++blocksRead;
            return true;
        };
        source.setGains = [](ProgramState& s, TParameterStruct& pa) { einlesen(s, pa, s.ikanal1, s.ikanal2); };
        window().setBlockSource(source);
    }

    // Sets the powers of the block so that the input-referred powers are p1, p2.
    void setInputPowers(TParameterStruct& pa, float p1, float p2) {
        st().fleistung1 = p1 * pa.fverstgelb * pa.fverstgelb;
        st().fleistung2 = p2 * pa.fverstgruen * pa.fverstgruen;
    }

    void start() { window().command(CM_START); }

    // A mouse button pressed at (x, y) of the window.
    void click(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), b, b, Qt::NoModifier);
        QCoreApplication::sendEvent(&window(), &e);
    }

    // Settings of a simulated board that is ready, for `configure`.
    static void readyBoard(const std::filesystem::path& cfg) {
        std::filesystem::create_directories(cfg / "mcc");
        std::ofstream(cfg / "leakcorr.ini") << "[DAQ]\nLibrary=" << CBSIM_LIBRARY << "\n";
        std::ofstream(cfg / "mcc" / "cb.cfg") << "Board #0 = PCM-DAS16D/12\n";
    }

    RunLog log;
    std::function<void()> onPump;
    int blocksRead = 0;
};

// A window that has measured 16 passes in the simulation with the
// correlation, TOP, coherence and cross-spectrum curves on screen.
class MeasuredWindow : public RunWindow {
public:
    MeasuredWindow() {
        scriptBlocks({});
        for (int b = 31; b <= 36; ++b) pa().ucsteuer[b] = b <= 34 ? 1 : 0;
        start();
        paint();
    }
    // Screen point of a curve column, and the curve's middle row.
    int x(const TKurvenStruct& k, int column) { return k.ixl + k.ixanf + column; }
    int y(const TKurvenStruct& k) { return (k.iyt + k.iyb) / 2; }
    int k() { return pa().ucsteuer[steuer::kKind]; }
    int v() { return pa().ucsteuer[steuer::kAutoFilter] + 2 * pa().ucsteuer[steuer::kResultCurve]; }
    void press(int id, int times = 1) {
        for (int i = 0; i < times; ++i) window().button(id)->click();
    }
};

}  // namespace lc::test
