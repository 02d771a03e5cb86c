// SPDX-License-Identifier: GPL-3.0-or-later
// A program state set up in a fresh program folder (start files written),
// paS copied from the parameters, message boxes answered by the test, and
// helpers that work a dialog's controls by their ids as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <cstdlib>
#include <memory>

#include "app/program_state.h"
#include "app/startup.h"
#include "dialogs/gui/dialog_controls.h"
#include "platform/gui/message_box.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"

namespace lc::test {

class DialogTest : public ::testing::Test {
protected:
    DialogTest() : st(std::make_unique<ProgramState>()), messages(nullptr) {
        ensureApp();
        // Dialogs keep some inputs as settings of the computer: in the test's folder.
        ::setenv("LEAKCORR_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
        prepareHeadlessState(*st);
        init(*st, dir.path());
        st->paS = st->parameterStruct;
        messages.setPresenter([this](const gui::MessageRequest& r) {
            shown.push_back(r);
            return answer;
        });
    }

    template <typename W>
    static W* find(const QWidget& dialog, int id) {
        W* w = gui::control<W>(dialog, id);
        EXPECT_NE(w, nullptr) << "control " << id;
        return w;
    }
    static void click(const QWidget& dialog, int id) { test::click(dialog, id); }
    static void retype(const QWidget& dialog, int id, const QString& text) { test::retype(dialog, id, text); }
    static QString text(const QWidget& dialog, int id) { return gui::controlText(dialog, id); }
    static bool shownOn(const QWidget& dialog, int id) {
        QWidget* w = find<QWidget>(dialog, id);
        return w && w->isVisibleTo(const_cast<QWidget*>(&dialog));
    }

    TempDir dir;
    std::unique_ptr<ProgramState> st;
    gui::MessageBoxes messages;
    std::vector<gui::MessageRequest> shown;
    int answer = gui::kIdOk;
};

}  // namespace lc::test
