// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>

#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "records/steuer.h"
#include "records/text_ids.h"
#include "platform/gui/qt_translation.h"
#include "view/builtin_texts.h"
#include "view/language_vocabulary.h"
#include "view/texts.h"

namespace lc {

namespace {

// The frame caption: built-in text 1111 on one line, at most 99 characters.
QString builtinCaption() {
    // A missing text becomes an empty caption, since a std::string must not be built from a null
    // pointer.
    std::string caption = builtinText(text::kFrameCaption) ? builtinText(text::kFrameCaption) : "";
    for (char& ch : caption)
        if (ch == '\n') ch = ' ';
    return QString::fromUtf8(std::string(utf8Prefix(caption, 99)).c_str());
}

}  // namespace

// Leaves a margin that grows with the screen width: 1920 x 1080 gives 1912 x 984, as 1920 / 40 is
// 48 and is taken off twice. Very small screens still get 320 x 240.
QSize startSize(const QRect& available) {
    const int hr = available.width();
    return {std::max(320, hr - 8), std::max(240, available.height() - 2 * (hr / 40))};
}

TKWFrame::TKWFrame(ProgramState& st, QWidget* parent) : QMainWindow(parent), st_(st) {
    setWindowTitle(builtinCaption());
    // Below this the labels, fields and results of the window overlap.
    setMinimumSize(kMinimumFrameSize);
    // The menu must exist before the shortcuts are set on its actions and before the window is
    // attached to it.
    menu_ = new gui::CommandMenu(menuBar(), menuPositions(), menuEntries());
    client_ = new TKWWindow(st_, this);
    setCentralWidget(client_);
    for (const CommandShortcut& s : commandShortcuts()) {
        const QList<QKeySequence> keys = QKeySequence::keyBindings(s.key);
        menu_->action(s.id)->setShortcuts(keys.isEmpty() ? QList{QKeySequence(QString::fromLatin1(s.fallback))} : keys);
    }
    client_->attachMenu(menu_);
    // Connected in the constructor, so signals sent during SetupWindow in start() already reach
    // the frame.
    connect(client_, &TKWWindow::closeRequested, this, &QWidget::close);
    connect(client_, &TKWWindow::languageChanged, this, &TKWFrame::spracheaendern);
    connect(client_, &TKWWindow::measurementFileChanged, this, &TKWFrame::showMeasurementFile);
}

// Call once the frame is built. The language byte and text table are read after SetupWindow has
// run, and the captions follow last.
void TKWFrame::start(const std::filesystem::path& programFolder) {
    client_->SetupWindow(programFolder);
    gui::useQtGermanTexts(germanTexts(st_.parameterStruct.ucsteuer[steuer::kLanguage], st_.tb));
    spracheaendern();
}

// Puts the parts in the order file, input, caption's place kept first of the last two: "a.cor –
// caption – input". Empty parts drop out together with their dash.
QString TKWFrame::withInput(const QString& caption) const {
    const QString dash = QStringLiteral(" \u2013 ");
    const std::string input = client_->inputCaption();
    const QString withCard = input.empty() ? caption : caption + dash + QString::fromUtf8(input.c_str());
    return fileName_.isEmpty() ? withCard : fileName_ + dash + withCard;
}

// Keeps the bare name and has the whole caption rebuilt, so the name also survives a later change
// of language.
void TKWFrame::showMeasurementFile(const QString& path) {
    fileName_ = QFileInfo(path).fileName();
    spracheaendern();
}

// Sets every caption anew from one source: the loaded table when the language byte is 1, the
// built-in texts otherwise. It can be called at any time after construction.
void TKWFrame::spracheaendern() {
    if (st_.parameterStruct.ucsteuer[steuer::kLanguage] != 1) {
        // Back to the built-in texts (a language file that could not be read).
        setWindowTitle(withInput(builtinCaption()));
        const auto positions = menuPositions();
        for (int p = 0; p < int(positions.size()); ++p)
            menu_->setPositionText(p, QString::fromUtf8(positions[size_t(p)].text));
        for (const gui::MenuEntry& e : menuEntries()) menu_->setText(e.id, QString::fromUtf8(e.text));
        return;
    }
    setWindowTitle(withInput(QString::fromUtf8(frameCaption(st_.tb).c_str())));
    for (const MenuLabel& m : menuLabels()) {
        const QString text = QString::fromUtf8(st_.tb.entry(m.entry).c_str());
        // For a popup the key is a position on the bar, otherwise a command id; the two number
        // ranges must not be mixed.
        if (m.kind == MenuLabel::kPopup)
            menu_->setPositionText(m.key, text);
        else
            menu_->setText(m.key, text);
    }
}

// The window has the last word on closing. Its own closeRequested arrives here too, through
// QWidget::close.
void TKWFrame::closeEvent(QCloseEvent* e) {
    if (client_->CanClose())
        e->accept();
    else
        e->ignore();
}

}  // namespace lc
