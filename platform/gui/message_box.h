// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes in the program's terms: a caption and a text (usually two
// text ids looked up through sprachtext), a button set and an icon, with the
// answer as the button pressed. The presenter can be replaced (tests answer
// without a dialog).
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace lc::gui {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { Exclamation, Question, Information, None };
enum MsgAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

struct MessageRequest {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8, '\n' for a line break
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::Exclamation;
};

using MessagePresenter = std::function<int(const MessageRequest&)>;

class MessageBoxes {
public:
    explicit MessageBoxes(QWidget* parent) : parent_(parent) {}

    void setPresenter(MessagePresenter presenter) { presenter_ = std::move(presenter); }

    int show(const MessageRequest& request) const;
    // Caption and text by text id, looked up in `texts`: anything with
    // line(id) for the caption and text(id) for the body.
    template <class Texts>
    int show(const Texts& texts, int captionId, int textId, MsgButtons buttons, MsgIcon icon) const {
        return show(MessageRequest{texts.line(captionId), texts.text(textId), buttons, icon});
    }

private:
    QWidget* parent_;
    MessagePresenter presenter_;
};

// The standard dialog.
int showMessageDialog(QWidget* parent, const MessageRequest& request);

}  // namespace lc::gui
