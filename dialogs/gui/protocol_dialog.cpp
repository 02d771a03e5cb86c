// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/gui/protocol_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <map>

#include "dialogs/gui/dialog_controls.h"
#include "dialogs/protocol.h"

namespace lc {

namespace {


// A multi-line edit takes no more than `limit` characters.
void limitLength(QPlainTextEdit* e, int limit) {
    // This runs after every change of the text, so typed, pasted and program-set text are all cut
    // alike. The cut falls on the end, not on what was just inserted: with a limit of 100, a
    // character typed at position 10 of a full text stays and the last character goes.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, limit] {
        const QString text = e->toPlainText();
        if (text.size() <= limit) return;
        // setPlainText below would emit textChanged again and re-enter this lambda, so the signals
        // of the edit are held back until it returns.
        const QSignalBlocker block(e);
        QTextCursor cursor = e->textCursor();
        // setPlainText moves the cursor to the start, so its place is noted beforehand and limited
        // to the shortened text: after a paste that ends at 103 with a limit of 100, it is put at
        // 100.
        const int position = std::min<int>(cursor.position(), limit);
        e->setPlainText(text.left(limit));
        cursor = e->textCursor();
        cursor.setPosition(position);
        e->setTextCursor(cursor);
    });
}

}  // namespace

TKWMessprotokollDlg::TKWMessprotokollDlg(QWidget* parent, MeasurementState& st) : QDialog(parent), st_(st) {
    setObjectName("TKWMessprotokollDlg");
    setWindowTitle(QString::fromUtf8("leakcorr  -  Protokoll"));

    // byId lets the layout below pick a field by its control id, while edits_ keeps the order of
    // protocolFields(), on which loading and storing rely.
    std::map<int, QWidget*> byId;
    for (const ProtocolField& f : protocolFields()) {
        QWidget* w;
        if (f.control == protocol_ids::kComment) {
            auto* e = new QPlainTextEdit(this);
            e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Without this the Tab key would write a tab character into the comment instead of
            // moving on to the next control.
            e->setTabChangesFocus(true);
            limitLength(e, f.maxChars());
            w = e;
        } else {
            auto* e = new QLineEdit(this);
            e->setMaxLength(f.maxChars());
            w = e;
        }
        gui::withId(w, f.control);
        edits_.push_back(w);
        byId[f.control] = w;
    }
    auto label = [this](int id, const char* text) {
        return gui::withId(new QLabel(QString::fromUtf8(text), this), id);
    };
    auto narrow = [&](int id, const char* sample) {
        byId[id]->setMaximumWidth(fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 12);
    };

    // The grid has four columns: label, field, second label, second value. The last widget of each
    // row advances row, so the label of a three-line block stands beside its first line.
    auto* g = new QGridLayout;
    int row = 0;
    using namespace protocol_ids;
    g->addWidget(label(kContractorLabel, "Auftragnehmer"), row, 0, Qt::AlignTop);
    for (int id : {kContractor1, kContractor2, kContractor3}) g->addWidget(byId[id], row++, 1, 1, 3);
    g->addWidget(label(kClientLabel, "Auftraggeber"), row, 0, Qt::AlignTop);
    for (int id : {kClient1, kClient2, kClient3}) g->addWidget(byId[id], row++, 1, 1, 3);
    g->addWidget(label(kPlaceLabel, "Ort"), row, 0);
    g->addWidget(byId[kPlace], row, 1);
    g->addWidget(label(kDateLabel, "Datum"), row, 2, Qt::AlignRight);
    // The label starts empty; Daten_in_Bildschirm finds it by its control id and fills it, as it
    // does the file label further down.
    g->addWidget(gui::withId(new QLabel(this), kDate), row++, 3);
    g->addWidget(label(kChannel1Label, "Kanal 1"), row, 0);
    g->addWidget(byId[kChannel1Place], row, 1);
    g->addWidget(byId[kChannel1Note], row++, 2, 1, 2);
    g->addWidget(label(kChannel2Label, "Kanal 2"), row, 0);
    g->addWidget(byId[kChannel2Place], row, 1);
    g->addWidget(byId[kChannel2Note], row++, 2, 1, 2);
    g->addWidget(label(kNameLabel, "Name:"), row, 0);
    g->addWidget(byId[kName], row, 1);
    g->addWidget(label(kFileLabel, "Datei"), row, 2, Qt::AlignRight);
    g->addWidget(gui::withId(new QLabel(this), kFile), row++, 3);
    g->addWidget(label(kSketchNumberLabel, "Nr. der Schadenskizze:"), row, 0);
    g->addWidget(byId[kSketchNumber], row++, 1, Qt::AlignLeft);
    narrow(kSketchNumber, "0000");
    g->addWidget(label(kCommentLabel, "Kommentar"), row, 0, Qt::AlignTop);
    g->addWidget(byId[kComment], row++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    for (int id : {kContractor1, kClient1}) byId[id]->setMinimumWidth(fontMetrics().averageCharWidth() * 60);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    gui::addOkCancel(*this, buttons);

    auto* top = new QVBoxLayout(this);
    top->addLayout(g);
    top->addLayout(buttons);
    // Filling comes last because it uses edits_ and looks up controls by id, so all of them must
    // exist by then.
    Daten_in_Bildschirm();
}

void TKWMessprotokollDlg::Daten_in_Bildschirm() {
    const TParameterStruct& pa = st_.paS;
    gui::relabelDialog(*this, kResourceId, st_.tb, pa.ucsteuer[steuer::kLanguage]);
    const std::span<const ProtocolField> fields = protocolFields();
    // Entry i of edits_ was created from field i, so one index serves both. A stored text longer
    // than its field allows is cut on being shown, by the maximum length of the line edit or by
    // limitLength.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString text = gui::qs(protocolText(st_.MessprotokollStruct, fields[i]));
        if (auto* e = qobject_cast<QLineEdit*>(edits_[i]))
            e->setText(text);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(edits_[i]))
            p->setPlainText(text);
    }
    // Date and file are labels outside edits_, so Bildschirm_in_Messprotokoll does not read them
    // back.
    gui::setControlText(*this, protocol_ids::kDate, gui::qs(protocolDateText(st_.messdatum)));
    gui::setControlText(*this, protocol_ids::kFile, gui::qs(protocolFileText(st_, st_, pa)));
}

void TKWMessprotokollDlg::Bildschirm_in_Messprotokoll() {
    std::vector<std::string> texts;
    // The constructor puts only these two kinds of edit into edits_, so texts[i] belongs to field
    // i. A widget of another kind would be passed over and shift every later text by one.
    for (QWidget* w : edits_) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            texts.push_back(e->text().toStdString());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            texts.push_back(p->toPlainText().toStdString());
    }
    storeProtocol(st_, st_.paS, st_.MessprotokollStruct, texts);
}

// The texts go into the record before QDialog::accept ends the modal loop, so a caller that sees
// Accepted finds them stored.
void TKWMessprotokollDlg::accept() {
    Bildschirm_in_Messprotokoll();
    QDialog::accept();
}

}  // namespace lc
