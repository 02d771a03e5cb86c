// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/gui/parameters_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "records/text_ids.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/parameter_files.h"
#include "dialogs/parameters.h"
#include "view/gui/ui_text.h"

namespace lc {

using namespace parameter_ids;

// Shows the measurement parameters as groups of radio buttons and works directly on st.paS, so a
// choice takes effect there at once and not only on OK. Each click goes to chooseButton, which
// loads a whole parameter set or changes one value, and then sets the marks again. The typed
// sampling frequency is the exception: it stays in its field until accept() or saving the
// individual set reads it. The state and the message boxes are held by reference and must outlive
// the dialog.
TKWParameterDlg::TKWParameterDlg(QWidget* parent, MeasurementState& st, const gui::MessageBoxes& messages)
    : QDialog(parent), st_(st), paS_(st.paS), messages_(messages) {
    setObjectName("TKWParameterDlg");
    setWindowTitle(QString::fromUtf8("leakcorr  -  Messparameter"));

    // The groups in two columns, the sampling frequency under its group.
    auto* grid = new QGridLayout;
    QGroupBox* group = nullptr;
    QVBoxLayout* groupLayout = nullptr;
    int groups = 0, lastByte = -1;
    for (const ParameterChoice& c : parameterChoices()) {
        // A new group starts whenever the byte changes, so the choices of one byte must stand next
        // to each other in the list; otherwise that byte would get a second box.
        if (c.byte != lastByte) {
            group = new QGroupBox(this);
            groupLayout = new QVBoxLayout(group);
            // Fills each column from top to bottom, five groups high: the seventh group (groups =
            // 6) lands in row 1, column 1.
            grid->addWidget(group, groups % 5, groups / 5);
            ++groups;
            lastByte = c.byte;
        }
        auto* b = gui::withId(new QRadioButton(QString::fromUtf8(c.label), group), c.control);
        b->setAutoExclusive(false);  // the dialog sets every mark from paS itself
        const int id = c.control;
        // Without auto-exclusion a click on a marked button unmarks it; chooseButton sets the
        // marks anew afterwards. The lambda keeps its own copy of the id because it runs long
        // after the loop.
        connect(b, &QRadioButton::clicked, this, [this, id] { chooseButton(id); });
        groupLayout->addWidget(b);
        // Only this branch creates frequency_, and Daten_in_Bildschirm uses it unconditionally, so
        // the list of choices must contain this entry.
        if (c.byte == steuer::kManualSampling && c.value == 1) {
            auto* row = new QHBoxLayout;
            row->addWidget(
                gui::withId(new QLabel(QString::fromUtf8("       Abtastfrequenz [Hz]"), group), kFrequencyLabel));
            frequency_ = gui::withId(new QLineEdit(group), kFrequencyField);
            frequency_->setMaxLength(kManualFrequencyChars);
            frequency_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
            row->addWidget(frequency_);
            row->addStretch();
            groupLayout->addLayout(row);
        }
    }
    auto* buttons = new QHBoxLayout;
    auto* save = gui::withId(new QPushButton(QString::fromUtf8("&Parameter speichern"), this), kSaveIndividualSet);
    buttons->addWidget(save);
    buttons->addStretch();
    gui::addOkCancel(*this, buttons);
    connect(save, &QPushButton::clicked, this, &TKWParameterDlg::CMParameterspeich);

    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(buttons);

    // Comes last because it looks up the controls by id and needs all of them to exist.
    Daten_in_Bildschirm();
}

void TKWParameterDlg::Daten_in_Bildschirm() {
    gui::relabelDialog(*this, kResourceId, st_.tb, paS_.ucsteuer[steuer::kLanguage]);
    if (paS_.ucsteuer[steuer::kManualSampling] == 1) {
        frequency_->setVisible(true);
        frequency_->setText(gui::qs(manualFrequencyText(st_, paS_)));
    } else {
        frequency_->setVisible(false);
        // The hidden field holds blanks instead of the last number, and it is these blanks that
        // accept() hands to takeManualFrequency.
        frequency_->setText(QStringLiteral("      "));
    }
    for (const ParameterChoice& c : parameterChoices())
        gui::control<QRadioButton>(*this, c.control)->setChecked(isChosen(c, paS_));
}

void TKWParameterDlg::chooseButton(int control) {
    if (control == kStandardSet || control == kIndividualSet) {
        loadSet(control == kIndividualSet);
        return;
    }
    choose(paS_, control);
    // Only a change of the sampling kind refills the whole dialog. For the other choices the marks
    // are enough, and a frequency typed but not yet taken over stays in its field.
    if (control == kSamplingAutomatic || control == kSamplingManual)
        Daten_in_Bildschirm();  // shows or hides the frequency field
    else
        for (const ParameterChoice& c : parameterChoices())
            gui::control<QRadioButton>(*this, c.control)->setChecked(isChosen(c, paS_));
}

void TKWParameterDlg::loadSet(bool individual) {
    const int result = loadParameterSet(st_, st_, paS_, individual);
    if (result != 0) {
        gui::showCannotOpen(messages_, gui::textsOf(st_), individual ? " \n\n" : " : \n\n",
                            parameterFilePath(st_, individual));
        // Only the set's mark moves; the rest of the dialog stays as it was.
        for (int id : {kStandardSet, kIndividualSet})
            gui::control<QRadioButton>(*this, id)->setChecked((id == kIndividualSet) == individual);
        return;
    }
    Daten_in_Bildschirm();
}

void TKWParameterDlg::CMParameterspeich() {
    const int answer = messages_.show(gui::textsOf(st_), text::kCaptionAttention, text::kOverwriteIndividualParameters,
                                      gui::MsgButtons::YesNoCancel, gui::MsgIcon::Exclamation);
    // No, Cancel and any other answer leave the stored set as it is.
    if (answer != gui::kIdYes) return;
    // The frequency is passed as typed, since paS_ receives it only on OK.
    saveIndividualSet(st_, st_, paS_, frequency_->text().toStdString());
    for (int id : {kStandardSet, kIndividualSet})
        gui::control<QRadioButton>(*this, id)->setChecked(id == kIndividualSet);
}

void TKWParameterDlg::Bildschirm_in_Parameter() { takeManualFrequency(st_, paS_, frequency_->text().toStdString()); }

void TKWParameterDlg::accept() {
    // The frequency is the one value still waiting in a widget; the radio buttons have already
    // changed paS_.
    Bildschirm_in_Parameter();
    QDialog::accept();
}

}  // namespace lc
