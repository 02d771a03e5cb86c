// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/gui/input_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/gui/dialog_controls.h"
#include "platform/daq_settings.h"
#include "records/text_ids.h"

namespace lc {

// Lets the user pick the board or a sound card and edit the card's name and rate. The constructor
// fills the widgets from the caller's InputChoice, and accept() writes them back to the same
// object. The dialog holds only a reference to it, so the object must outlive the dialog.
TKWInputDlg::TKWInputDlg(InputChoice& choice, const gui::TextSource& texts, QWidget* parent)
    : QDialog(parent), choice_(choice) {
    const auto text = [&](int32_t id) { return QString::fromUtf8(texts.line(id).c_str()); };
    setWindowTitle(text(text::kInputTitle));
    auto* layout = new QVBoxLayout(this);
    auto* board = gui::withId(new QRadioButton(text(text::kInputBoard), this), input_ids::kBoardRadio);
    soundCard_ = gui::withId(new QRadioButton(text(text::kInputSoundCard), this), input_ids::kSoundCardRadio);
    (choice.soundCard ? soundCard_ : board)->setChecked(true);
    layout->addWidget(board);
    layout->addWidget(soundCard_);

    layout->addWidget(new QLabel(text(text::kInputCardName), this));
    // Any ALSA name may be typed; the device hints are offered.
    name_ = gui::withId(new QComboBox(this), input_ids::kCardNameBox);
    name_->setEditable(true);
    name_->setMinimumContentsLength(32);
    for (const std::string& n : choice.offered) name_->addItem(QString::fromStdString(n));
    // The first item added to an empty combo box becomes the current one and fills the edit line.
    // The stored name therefore has to be set after the items; it need not be among them.
    name_->setEditText(QString::fromStdString(choice.cardName));
    name_->setEnabled(choice.soundCard);
    // toggled also reports switching off, so choosing the board greys out the name again.
    connect(soundCard_, &QRadioButton::toggled, name_, &QWidget::setEnabled);
    layout->addWidget(name_);

    layout->addWidget(new QLabel(text(text::kInputCardRate), this));
    // 0 lets the program choose the rate for each set-up; any rate may be typed.
    rate_ = gui::withId(new QComboBox(this), input_ids::kCardRateBox);
    rate_->setEditable(true);
    for (const char* r : {"0", "44100", "48000", "96000"}) rate_->addItem(QString::fromLatin1(r));
    // Set after the items for the same reason: a stored 22050 shows although the list does not
    // offer it.
    rate_->setEditText(QString::number(choice.cardRate));
    rate_->setEnabled(choice.soundCard);
    connect(soundCard_, &QRadioButton::toggled, rate_, &QWidget::setEnabled);
    layout->addWidget(rate_);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    gui::addOkCancel(*this, buttons);
}

void TKWInputDlg::accept() {
    choice_.soundCard = soundCard_->isChecked();
    const std::string name = name_->currentText().trimmed().toStdString();
    // An empty or blank name keeps the previous one.
    if (!name.empty()) choice_.cardName = name;
    bool number = false;
    const unsigned rate = rate_->currentText().trimmed().toUInt(&number);
    // Text that is no unsigned number, such as "44.1" or an empty field, and rates above the limit
    // keep the previous rate without a message. 0 passes.
    if (number && rate <= kMaxSoundCardRate) choice_.cardRate = rate;
    QDialog::accept();
}

}  // namespace lc
