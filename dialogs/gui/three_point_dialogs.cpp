// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/gui/three_point_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "records/steuer.h"
#include "records/text_ids.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/three_point_dialogs.h"
#include "view/gui/ui_text.h"

namespace lc {
namespace {

using namespace three_point_ids;

// Builds the dialogs that ask for the moved channel and for single numbers, all working on a
// parameter record owned by the caller. The channel dialog writes its choice at the click. The
// number dialogs share a base class: a derived constructor calls build to create the controls and
// then finishSetup to relabel them and show the current value. On OK the base accept calls the
// derived Bildschirm_in_Daten, which hands the typed text on to be taken into the record.
const QString kCaption = QStringLiteral("3 - Punkt - Messung");

// A built-in text as a label; a loaded language file relabels by control id.
QString builtin(int textId) { return gui::qs(gui::TextSource{}.text(textId)); }

QLabel* label(QWidget* parent, int id, const QString& text) { return gui::withId(new QLabel(text, parent), id); }

// OK and Cancel at the bottom, right-aligned.
void okCancelRow(QDialog* d, QVBoxLayout* layout) {
    // The stretch comes first and takes up the free width, which pushes the buttons to the right.
    auto* row = new QHBoxLayout;
    row->addStretch();
    gui::addOkCancel(*d, row, QStringLiteral("&OK"));
    layout->addLayout(row);
}

}  // namespace

// Neither button is checked here, so closing with OK before a click records no moved channel. The
// references to the record and the language texts are kept, so both must outlive the dialog.
TKWDreiPktMessDlg::TKWDreiPktMessDlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent)
    : QDialog(parent), paS_(paS), tb_(tb) {
    setObjectName(QStringLiteral("TKWDreiPktMessDlg"));
    setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(this, kChannelQuestion, QStringLiteral("Welchen Kanal haben Sie umgesetzt ?")));
    yellow_ = gui::withId(new QRadioButton(QStringLiteral("Gelber Kanal  &1"), this), kYellowChannel);
    green_ = gui::withId(new QRadioButton(QStringLiteral("Gruener Kanal  &2"), this), kGreenChannel);
    for (QRadioButton* r : {yellow_, green_}) {
        r->setAutoExclusive(false);  // only the program sets the check state
        layout->addWidget(r);
    }
    okCancelRow(this, layout);
    // clicked is emitted for the user's action but not by setChecked, so the two handlers can set
    // both buttons without calling each other.
    connect(yellow_, &QRadioButton::clicked, this, &TKWDreiPktMessDlg::CMGelbKanal);
    connect(green_, &QRadioButton::clicked, this, &TKWDreiPktMessDlg::CMGruenKanal);
    gui::relabelDialog(*this, kDialogThreePointChannel, tb_, paS_.ucsteuer[steuer::kLanguage]);
}

void TKWDreiPktMessDlg::CMGelbKanal() {
    chooseMovedChannel(paS_, steuer::kThreePointMovedYellow);
    // With auto-exclusion off, a click on a button that is already checked unchecks it before this
    // handler runs, so the check is set again here and the other button is cleared by hand.
    yellow_->setChecked(true);
    green_->setChecked(false);
}

void TKWDreiPktMessDlg::CMGruenKanal() {
    chooseMovedChannel(paS_, steuer::kThreePointMovedGreen);
    green_->setChecked(true);
    yellow_->setChecked(false);
}

// Only the title is set here. The controls need the ids and texts of the derived dialog, and the
// virtual Daten_in_Bildschirm cannot reach a derived class while this constructor is running.
TKWDreiPktMessValueDlg::TKWDreiPktMessValueDlg(TParameterStruct& paS, const LanguageTexts& tb, int dialogId,
                                               QWidget* parent)
    : QDialog(parent), paS_(paS), tb_(tb), dialogId_(dialogId) {
    setWindowTitle(kCaption);
}

// Creates field_, which is null until then, so this must run before finishSetup or accept.
void TKWDreiPktMessValueDlg::build(int promptId, const QString& prompt, int fieldId, int maxChars, int unitId,
                                   const QString& unit, int noteId, const QString& note) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(this, promptId, prompt));
    auto* fieldRow = new QHBoxLayout;
    field_ = gui::withId(new QLineEdit(this), fieldId);
    field_->setMaxLength(maxChars);
    // The width leaves room for four digits more than can be typed: a limit of 6 gives a field ten
    // zeros wide.
    field_->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * (maxChars + 4));
    fieldRow->addWidget(field_);
    fieldRow->addWidget(label(this, unitId, unit));
    fieldRow->addStretch();
    layout->addLayout(fieldRow);
    // Id 0, the default, means that the dialog has no note.
    if (noteId) layout->addWidget(label(this, noteId, note));
    okCancelRow(this, layout);
}

// Called at the end of each derived constructor, when build has made the controls to relabel and
// the call of Daten_in_Bildschirm reaches the derived version.
void TKWDreiPktMessValueDlg::finishSetup() {
    gui::relabelDialog(*this, dialogId_, tb_, paS_.ucsteuer[steuer::kLanguage]);
    Daten_in_Bildschirm();
}

// OK reads the field; closing is always allowed.
void TKWDreiPktMessValueDlg::accept() {
    Bildschirm_in_Daten();
    QDialog::accept();
}

TKWDreiPktMess1Dlg::TKWDreiPktMess1Dlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent)
    : TKWDreiPktMessValueDlg(paS, tb, kDialogThreePointNewLength, parent) {
    setObjectName(QStringLiteral("TKWDreiPktMess1Dlg"));
    // kMetres serves twice, as the control id of the unit label and as the id of its built-in
    // text.
    build(kNewLengthPrompt, QStringLiteral("Geben Sie die neue Länge der Messstrecke ***L ein:"), kNewLengthField,
          kThreePointLengthChars, kMetres, builtin(kMetres), kNewLengthNote,
          QStringLiteral("Mit - OK - starten Sie die Messung mit der neuen Messstrecke."));
    finishSetup();
}
void TKWDreiPktMess1Dlg::Daten_in_Bildschirm() { field_->setText(QString::fromStdString(newLengthShown(paS_))); }
void TKWDreiPktMess1Dlg::Bildschirm_in_Daten() { takeNewLength(paS_, field_->text().toStdString()); }

TKWDreiPktMess2Dlg::TKWDreiPktMess2Dlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent)
    : TKWDreiPktMessValueDlg(paS, tb, kDialogThreePointVelocity, parent) {
    setObjectName(QStringLiteral("TKWDreiPktMess2Dlg"));
    // Here the two ids of the unit differ: the label is found as kVelocityUnit, but its built-in
    // text is kUnitVelocity. The note arguments are left at their defaults, so no note appears.
    build(kVelocityPrompt, builtin(kVelocityPrompt), kVelocityField, kThreePointVelocityChars, kVelocityUnit,
          builtin(text::kUnitVelocity));
    finishSetup();
}
// velocityShown is not given the record, unlike the functions that supply the text for the two
// length dialogs.
void TKWDreiPktMess2Dlg::Daten_in_Bildschirm() { field_->setText(QString::fromStdString(velocityShown())); }
void TKWDreiPktMess2Dlg::Bildschirm_in_Daten() { takeVelocity(paS_, field_->text().toStdString()); }

TKWDreiPktMess3Dlg::TKWDreiPktMess3Dlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent)
    : TKWDreiPktMessValueDlg(paS, tb, kDialogThreePointLength, parent) {
    setObjectName(QStringLiteral("TKWDreiPktMess3Dlg"));
    // The built-in prompt is trimmed so that blanks at its ends do not shift it in the label.
    build(kLengthPrompt, builtin(kLengthPrompt).trimmed(), kLengthField, kThreePointLengthChars, kMetres,
          builtin(kMetres));
    finishSetup();
}
void TKWDreiPktMess3Dlg::Daten_in_Bildschirm() { field_->setText(QString::fromStdString(lengthShown(paS_))); }
void TKWDreiPktMess3Dlg::Bildschirm_in_Daten() { takeLength(paS_, field_->text().toStdString()); }

}  // namespace lc
