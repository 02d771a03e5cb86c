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
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, limit] {
        const QString text = e->toPlainText();
        if (text.size() <= limit) return;
        const QSignalBlocker block(e);
        QTextCursor cursor = e->textCursor();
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

    std::map<int, QWidget*> byId;
    for (const ProtocolField& f : protocolFields()) {
        QWidget* w;
        if (f.control == kProtocolCommentControl) {
            auto* e = new QPlainTextEdit(this);
            e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    auto label = [this](int id, const char* text) { return gui::withId(new QLabel(QString::fromUtf8(text), this), id); };
    auto narrow = [&](int id, const char* sample) {
        byId[id]->setMaximumWidth(fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 12);
    };

    auto* g = new QGridLayout;
    int row = 0;
    g->addWidget(label(3012, "Auftragnehmer"), row, 0, Qt::AlignTop);
    for (int id : {3004, 3005, 3006}) g->addWidget(byId[id], row++, 1, 1, 3);
    g->addWidget(label(3008, "Auftraggeber"), row, 0, Qt::AlignTop);
    for (int id : {3009, 3010, 3011}) g->addWidget(byId[id], row++, 1, 1, 3);
    g->addWidget(label(3026, "Ort"), row, 0);
    g->addWidget(byId[3001], row, 1);
    g->addWidget(label(3007, "Datum"), row, 2, Qt::AlignRight);
    g->addWidget(gui::withId(new QLabel(this), kProtocolDateControl), row++, 3);
    g->addWidget(label(3013, "Kanal 1"), row, 0);
    g->addWidget(byId[3018], row, 1);
    g->addWidget(byId[3019], row++, 2, 1, 2);
    g->addWidget(label(3015, "Kanal 2"), row, 0);
    g->addWidget(byId[3020], row, 1);
    g->addWidget(byId[3021], row++, 2, 1, 2);
    g->addWidget(label(3023, "Name:"), row, 0);
    g->addWidget(byId[3003], row, 1);
    g->addWidget(label(3016, "Datei"), row, 2, Qt::AlignRight);
    g->addWidget(gui::withId(new QLabel(this), kProtocolFileControl), row++, 3);
    g->addWidget(label(3025, "Nr. der Schadenskizze:"), row, 0);
    g->addWidget(byId[3014], row++, 1, Qt::AlignLeft);
    narrow(3014, "0000");
    g->addWidget(label(3024, "Kommentar"), row, 0, Qt::AlignTop);
    g->addWidget(byId[kProtocolCommentControl], row++, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    for (int id : {3004, 3009}) byId[id]->setMinimumWidth(fontMetrics().averageCharWidth() * 60);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    gui::addOkCancel(*this, buttons);

    auto* top = new QVBoxLayout(this);
    top->addLayout(g);
    top->addLayout(buttons);
    Daten_in_Bildschirm();
}

void TKWMessprotokollDlg::Daten_in_Bildschirm() {
    const TParameterStruct& pa = st_.paS;
    gui::relabelDialog(*this, kResourceId, st_.tb, pa.ucsteuer[steuer::kLanguage]);
    const std::span<const ProtocolField> fields = protocolFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString text = gui::qs(protocolText(st_.MessprotokollStruct, fields[i]));
        if (auto* e = qobject_cast<QLineEdit*>(edits_[i])) e->setText(text);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(edits_[i])) p->setPlainText(text);
    }
    gui::setControlText(*this, kProtocolDateControl, gui::qs(protocolDateText(st_.messdatum)));
    gui::setControlText(*this, kProtocolFileControl, gui::qs(protocolFileText(st_, pa)));
}

void TKWMessprotokollDlg::Bildschirm_in_Messprotokoll() {
    std::vector<std::string> texts;
    for (QWidget* w : edits_) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) texts.push_back(e->text().toStdString());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) texts.push_back(p->toPlainText().toStdString());
    }
    storeProtocol(st_, st_.paS, st_.MessprotokollStruct, texts);
}

void TKWMessprotokollDlg::accept() {
    Bildschirm_in_Messprotokoll();
    QDialog::accept();
}

}  // namespace lc
