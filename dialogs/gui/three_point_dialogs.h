// SPDX-License-Identifier: GPL-3.0-or-later
// The four small modal dialogs of the three-point measurement, built in
// code on the dialog copy paS: the moved channel (202), the new length ***L
// (203), the velocity v1 (204) and the length L1 (205). OK reads the field
// back with its limits; Cancel reads nothing.
#pragma once

#include <QDialog>

#include "records/records.h"
#include "view/texts.h"

class QLineEdit;
class QRadioButton;

namespace lc {

// 202: "Welchen Kanal haben Sie umgesetzt ?"
class TKWDreiPktMessDlg : public QDialog {
    Q_OBJECT
public:
    TKWDreiPktMessDlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent = nullptr);
    void CMGelbKanal();
    void CMGruenKanal();

private:
    TParameterStruct& paS_;
    const LanguageTexts& tb_;
    QRadioButton* yellow_;
    QRadioButton* green_;
};

// 203, 204 and 205: one number in one field.
class TKWDreiPktMessValueDlg : public QDialog {
    Q_OBJECT
public:
    QLineEdit* field() const { return field_; }
    // OK: the field is read back with its limits.
    void accept() override;

protected:
    TKWDreiPktMessValueDlg(TParameterStruct& paS, const LanguageTexts& tb, int dialogId, QWidget* parent);
    // The prompt above the field, the field with its unit, a note below.
    void build(int promptId, const QString& prompt, int fieldId, int maxChars, int unitId, const QString& unit,
               int noteId = 0, const QString& note = {});
    void finishSetup();
    virtual void Daten_in_Bildschirm() = 0;
    virtual void Bildschirm_in_Daten() = 0;

    TParameterStruct& paS_;
    const LanguageTexts& tb_;
    int dialogId_;
    QLineEdit* field_ = nullptr;
};

// 203: the new stretch length ***L.
class TKWDreiPktMess1Dlg : public TKWDreiPktMessValueDlg {
    Q_OBJECT
public:
    TKWDreiPktMess1Dlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent = nullptr);

private:
    void Daten_in_Bildschirm() override;
    void Bildschirm_in_Daten() override;
};

// 204: a velocity v1 below the real one.
class TKWDreiPktMess2Dlg : public TKWDreiPktMessValueDlg {
    Q_OBJECT
public:
    TKWDreiPktMess2Dlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent = nullptr);

private:
    void Daten_in_Bildschirm() override;
    void Bildschirm_in_Daten() override;
};

// 205: the first stretch length L1.
class TKWDreiPktMess3Dlg : public TKWDreiPktMessValueDlg {
    Q_OBJECT
public:
    TKWDreiPktMess3Dlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent = nullptr);

private:
    void Daten_in_Bildschirm() override;
    void Bildschirm_in_Daten() override;
};

}  // namespace lc
