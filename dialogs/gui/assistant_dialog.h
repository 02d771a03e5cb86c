// SPDX-License-Identifier: GPL-3.0-or-later
// The assistant dialog (200): four numbered steps, the due one blinking,
// with the protocol and pipe-data dialogs opened from it, and the table of
// the chosen pipe data. Works on the dialog copy paS; OK only in step 4.
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>

#include "records/records.h"
#include "view/texts.h"
#include "dialogs/assistant.h"

class QLabel;
class QRadioButton;

namespace lc {

// The dialogs the assistant opens: the protocol (201) and the pipe data
// (207) on paS. Each returns how it ended (1 OK).
struct AssistantDialogCalls {
    std::function<int()> protocol;
    std::function<int()> pipeData;
};

class TKWAssistentDlg : public QDialog {
    Q_OBJECT
public:
    TKWAssistentDlg(TParameterStruct& paS, const LanguageTexts& tb, AssistantDialogCalls calls,
                    QWidget* parent = nullptr);

    // The handlers of the buttons, also for tests.
    void CMMessprotokoll();
    void CMOK1();
    void CMR1() { chooseSections(1); }
    void CMR2() { chooseSections(2); }
    void CMR3() { chooseSections(3); }
    void CMOK2();
    void CMRohrdaten();
    void CMOK3();
    void CMKontrolle();
    void EvTimer();

    uint8_t due() const { return steps_.due(); }
    QLabel* number(int step) const { return numbers_[size_t(step)]; }

    // OK is refused until the fourth step is due.
    void accept() override;

private:
    void chooseSections(int count);
    void Daten_in_Bildschirm();
    // The number of a step done stays visible.
    void showNumber(int step);

    TParameterStruct& paS_;
    const LanguageTexts& tb_;
    AssistantDialogCalls calls_;
    AssistantSteps steps_;
    QTimer timer_;
    std::array<QLabel*, 4> numbers_{};
    std::array<QRadioButton*, 3> radios_{};
    std::array<QLabel*, 3> rowNumbers_{};
    std::array<std::array<QLabel*, 4>, 3> cells_{};  // length, velocity, material, diameter per section
};

}  // namespace lc
