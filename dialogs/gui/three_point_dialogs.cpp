#include "dialogs/gui/three_point_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/steuer.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/three_point_dialogs.h"
#include "view/gui/ui_text.h"

namespace lc {
namespace {

const QString kCaption = QStringLiteral("3 - Punkt - Messung");

// A built-in text as a label; a loaded language file relabels by control id.
QString builtin(int textId) { return QString::fromUtf8(gui::TextSource{}.text(textId).c_str()); }

// OK and Cancel at the bottom; OK is the default button.
QHBoxLayout* okCancelRow(QDialog* d, QPushButton*& ok) {
    auto* row = new QHBoxLayout;
    ok = gui::idButton(d, gui::kIdOkButton, QStringLiteral("OK"));
    auto* cancel = gui::idButton(d, gui::kIdCancelButton, QStringLiteral(" &Abbrechen"));
    ok->setDefault(true);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}

}  // namespace

TKWDreiPktMessDlg::TKWDreiPktMessDlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent)
    : QDialog(parent), paS_(paS), tb_(tb) {
    setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gui::idLabel(this, 3230, QStringLiteral("Welchen Kanal haben Sie umgesetzt ?")));
    yellow_ = gui::idRadio(this, 3231, QStringLiteral("Gelber Kanal  &1"));
    green_ = gui::idRadio(this, 3232, QStringLiteral("Gruener Kanal  &2"));
    layout->addWidget(yellow_);
    layout->addWidget(green_);
    QPushButton* ok = nullptr;
    layout->addLayout(okCancelRow(this, ok));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(yellow_, &QRadioButton::clicked, this, &TKWDreiPktMessDlg::CMGelbKanal);
    connect(green_, &QRadioButton::clicked, this, &TKWDreiPktMessDlg::CMGruenKanal);
    gui::relabelDialog(*this, kDialogThreePointChannel, tb_, paS_.ucsteuer[steuer::kLanguage]);
}

void TKWDreiPktMessDlg::CMGelbKanal() {
    chooseMovedChannel(paS_, steuer::kThreePointMovedYellow);
    yellow_->setChecked(true);
    green_->setChecked(false);
}

void TKWDreiPktMessDlg::CMGruenKanal() {
    chooseMovedChannel(paS_, steuer::kThreePointMovedGreen);
    green_->setChecked(true);
    yellow_->setChecked(false);
}

TKWDreiPktMessValueDlg::TKWDreiPktMessValueDlg(TParameterStruct& paS, const LanguageTexts& tb, int dialogId,
                                               QWidget* parent)
    : QDialog(parent), paS_(paS), tb_(tb), dialogId_(dialogId) {
    setWindowTitle(kCaption);
}

void TKWDreiPktMessValueDlg::build(int promptId, const QString& prompt, int fieldId, int maxChars, int unitId,
                                   const QString& unit, int noteId, const QString& note) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gui::idLabel(this, promptId, prompt));
    auto* fieldRow = new QHBoxLayout;
    field_ = gui::idEdit(this, fieldId, maxChars);
    field_->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * (maxChars + 4));
    fieldRow->addWidget(field_);
    fieldRow->addWidget(gui::idLabel(this, unitId, unit));
    fieldRow->addStretch();
    layout->addLayout(fieldRow);
    if (noteId) layout->addWidget(gui::idLabel(this, noteId, note));
    QPushButton* ok = nullptr;
    layout->addLayout(okCancelRow(this, ok));
    // OK reads the field; closing is always allowed.
    connect(ok, &QPushButton::clicked, this, [this] {
        Bildschirm_in_Daten();
        accept();
    });
}

void TKWDreiPktMessValueDlg::finishSetup() {
    gui::relabelDialog(*this, dialogId_, tb_, paS_.ucsteuer[steuer::kLanguage]);
    Daten_in_Bildschirm();
}

TKWDreiPktMess1Dlg::TKWDreiPktMess1Dlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent)
    : TKWDreiPktMessValueDlg(paS, tb, kDialogThreePointNewLength, parent) {
    build(3233, QStringLiteral("Geben Sie die neue Länge der Messstrecke ***L ein:"), 235, kThreePointLengthChars, 1138,
          builtin(1138), 3234, QStringLiteral("Mit - OK - starten Sie die Messung mit der neuen Messstrecke."));
    finishSetup();
}
void TKWDreiPktMess1Dlg::Daten_in_Bildschirm() { field_->setText(QString::fromStdString(newLengthShown(paS_))); }
void TKWDreiPktMess1Dlg::Bildschirm_in_Daten() { takeNewLength(paS_, field_->text().toStdString()); }

TKWDreiPktMess2Dlg::TKWDreiPktMess2Dlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent)
    : TKWDreiPktMessValueDlg(paS, tb, kDialogThreePointVelocity, parent) {
    build(1172, builtin(1172), 230, kThreePointVelocityChars, 1117, QStringLiteral("m/sec"));
    finishSetup();
}
void TKWDreiPktMess2Dlg::Daten_in_Bildschirm() { field_->setText(QString::fromStdString(velocityShown())); }
void TKWDreiPktMess2Dlg::Bildschirm_in_Daten() { takeVelocity(paS_, field_->text().toStdString()); }

TKWDreiPktMess3Dlg::TKWDreiPktMess3Dlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent)
    : TKWDreiPktMessValueDlg(paS, tb, kDialogThreePointLength, parent) {
    build(1186, builtin(1186).trimmed(), 234, kThreePointLengthChars, 1138, builtin(1138));
    finishSetup();
}
void TKWDreiPktMess3Dlg::Daten_in_Bildschirm() { field_->setText(QString::fromStdString(lengthShown(paS_))); }
void TKWDreiPktMess3Dlg::Bildschirm_in_Daten() { takeLength(paS_, field_->text().toStdString()); }

}  // namespace lc
