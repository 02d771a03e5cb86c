// SPDX-License-Identifier: GPL-3.0-or-later
// Working a dialog's controls by their ids as a user would: clicks on
// buttons (a radio button on its mark) and typing into edits.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QPoint>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/gui/dialog_controls.h"

namespace lc::test {

inline void click(const QWidget& dialog, int id) {
    QAbstractButton* b = gui::control<QAbstractButton>(dialog, id);
    ASSERT_NE(b, nullptr) << "control " << id;
    if (b->isCheckable())
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->height() / 2, b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces the text of an edit by typing.
inline void retype(const QWidget& dialog, int id, const QString& text) {
    QLineEdit* e = gui::control<QLineEdit>(dialog, id);
    ASSERT_NE(e, nullptr) << "control " << id;
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

}  // namespace lc::test
