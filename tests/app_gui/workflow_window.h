// SPDX-License-Identifier: GPL-3.0-or-later
// A started window for the workflows: the simulated board plays a scenario,
// message boxes are answered by text id (in turn when asked again), and the
// dialogs are filled by the test through their own controls.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <fstream>
#include <map>

#include "dialogs/gui/dialog_controls.h"
#include "records/text_ids.h"
#include "run_window.h"
#include "view/gui/ui_text.h"

namespace lc::test {

class WorkflowWindow : public RunWindow {
public:
    // `scenario`: the cbsim.ini of the simulated board; empty: no board.
    explicit WorkflowWindow(const std::string& scenario)
        : RunWindow(scenario.empty() ? std::function<void(const std::filesystem::path&)>()
                                     : [scenario](const std::filesystem::path& cfg) {
                                           readyBoard(cfg);
                                           std::ofstream(cfg / "mcc" / "cbsim.ini") << scenario;
                                       }),
          config_(folderOfConfig()) {
        window().messages().setPresenter([this](const gui::MessageRequest& r) {
            const int id = textIdOf(r.text);
            asked.push_back(id);
            auto& queue = answers[id];
            if (queue.empty())
                return r.buttons == gui::MsgButtons::Ok || r.buttons == gui::MsgButtons::OkCancel ? int(gui::kIdOk)
                                                                                                  : int(gui::kIdNo);
            const int a = queue.front();
            queue.pop_front();
            return a;
        });
        // Every dialog is handed to the test instead of running on its own;
        // the test works its controls, and how they closed it is the answer.
        window().modalDialogs().setPresenter([this](QDialog& d) {
            const int index = int(dialogsSeen.size());
            dialogsSeen.push_back(d.metaObject()->className());
            if (onDialog) onDialog(d, index);
            return d.result();
        });
    }

    // The scenario of the simulated board, from the next scan on.
    void setScenario(const std::string& scenario) { std::ofstream(config_ / "mcc" / "cbsim.ini") << scenario; }

    // The built-in text id a message box shows (its text starts with that
    // text), or 0.
    static int textIdOf(const std::string& text) {
        static const int kIds[] = {
            text::kSoundVelocityOneSectionOnly,
            text::kThreePointPreconditions,
            text::kNotSaved,
            text::kSoundVelocityOfferExplanation,
            text::kSoundVelocitySetUpAsStandard,
            text::kSoundVelocityV1BelowReal,
            text::kSoundVelocityNeedsKnownLeak,
            text::kSoundVelocityWhereLkIs,
            text::kSoundVelocityEnterL1V1Lk,
            text::kSoundVelocityShownUsable,
            text::kSoundVelocityEnterLkAndClick,
            text::kSoundVelocityAdoptWithValue,
            text::kThreePointUseShownAsFirst,
            text::kThreePointMoveAChannel,
            text::kThreePointContinueFirst,
            text::kThreePointContinueSecond,
            text::kSoundVelocityOutOfRange,
            text::kThreePointMovedChannel,
        };
        for (int id : kIds) {
            const std::string t = gui::TextSource{}.text(id);
            if (!t.empty() && text.rfind(t, 0) == 0) return id;
        }
        return 0;
    }

    static void setField(QDialog& d, int id, const QString& text) {
        if (auto* e = qobject_cast<QLineEdit*>(gui::findControl(d, id))) e->setText(text);
    }
    static void press(QDialog& d, int id) {
        if (auto* b = qobject_cast<QAbstractButton*>(gui::findControl(d, id))) b->click();
    }

    std::map<int, std::deque<int>> answers;
    std::vector<int> asked;
    std::vector<std::string> dialogsSeen;
    std::function<void(QDialog&, int index)> onDialog;

private:
    static std::filesystem::path folderOfConfig() {
        const char* cfg = std::getenv("LEAKCORR_CONFIG_DIR");
        return cfg ? std::filesystem::path(cfg) : std::filesystem::path();
    }

    std::filesystem::path config_;
};

}  // namespace lc::test
