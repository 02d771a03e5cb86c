// SPDX-License-Identifier: GPL-3.0-or-later
// The explanation of the sound-velocity measurement (dialog 209): the
// procedure as numbered texts and a sketch of the pipe with both sensors,
// the noise source at Lk and the stretch L1. OK only; nothing is read.
#pragma once

#include <QDialog>

#include "records/records.h"
#include "view/texts.h"

namespace lc {

class TKWVSchallMessDlg : public QDialog {
    Q_OBJECT
public:
    // paS gives the language flag; nothing of it is read or written.
    TKWVSchallMessDlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent = nullptr);
};

}  // namespace lc
