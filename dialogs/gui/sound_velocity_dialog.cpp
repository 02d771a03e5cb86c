/*
 * Shows a help window in which numbered instructions stand above a drawing of a pipe, with one
 * button to close it. The constructor fills a grid from soundVelocitySteps(), adds a PipeSketch
 * and calls relabelDialog() at the end, when every text already carries its control id. PipeSketch
 * creates its captions once as child labels and paints the lines whenever Qt asks for it. Captions
 * and lines take their places from the same constants, so a changed constant moves both. The
 * dialog keeps no data of its own after construction.
 */
#include "dialogs/gui/sound_velocity_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "records/steuer.h"
#include "records/text_ids.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/sound_velocity_dialog.h"
#include "view/gui/ui_text.h"

namespace lc {
namespace {

// The pipe as two long lines continued by dashes beyond the sensors, the two
// sensor marks, the noise source and the arrows for Lk and L1. The labels
// are controls of their own, so that a language file relabels them.
class PipeSketch : public QWidget {
public:
    explicit PipeSketch(QWidget* parent) : QWidget(parent) {
        // All coordinates below are fixed pixels, so the widget must not be stretched or shrunk by
        // the layout.
        setFixedSize(kWidth, kHeight);
        for (const StaticText& t : soundVelocitySketchLabels()) {
            QLabel* l = gui::withId(new QLabel(QString::fromUtf8(t.text), this), t.id);
            // The label needs its final size before labelPlace() can centre it or align it to the
            // right.
            l->adjustSize();
            const QPoint at = labelPlace(t.id, l->width(), l->height());
            l->move(at);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        p.drawLine(kPipeLeft, kPipeTop, kPipeRight, kPipeTop);
        p.drawLine(kPipeLeft, kPipeBottom, kPipeRight, kPipeBottom);
        QPen dashed(palette().color(QPalette::WindowText), 1, Qt::DashLine);
        p.setPen(dashed);
        // The dashes take over exactly where the solid lines end: from 8 to 70 on the left and
        // from 450 to 512 on the right.
        for (int y : {kPipeTop, kPipeBottom}) {
            p.drawLine(kOuterLeft, y, kPipeLeft, y);
            p.drawLine(kPipeRight, y, kOuterRight, y);
        }
        p.setPen(QPen(palette().color(QPalette::WindowText), 2));
        // The sensor marks reach 14 pixels beyond the pipe on both sides, from y = 30 to y = 70.
        // The source reaches only 6 pixels beyond, and its red colour sets it apart as well.
        for (int x : {kChannel1, kChannel2}) p.drawLine(x, kPipeTop - 14, x, kPipeBottom + 14);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(kSource, kPipeTop - 6, kSource, kPipeBottom + 6);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        // Both arrows start at channel 1 and run at different heights, so they do not overlap: Lk
        // is 120 pixels long at y = 92, L1 is 300 pixels long at y = 130.
        arrow(p, kChannel1, kSource, kArrowLk);
        arrow(p, kChannel1, kChannel2, kArrowL1);
    }

private:
    static constexpr int kWidth = 520, kHeight = 150;
    // The pipe lies symmetrically in the width of 520: both outer ends keep 8 pixels to the edge,
    // and both solid ends keep 70.
    static constexpr int kOuterLeft = 8, kPipeLeft = 70, kPipeRight = 450, kOuterRight = 512;
    static constexpr int kPipeTop = 44, kPipeBottom = 56;
    // Both channels are 110 pixels from their edge. The source must lie between them and is nearer
    // to channel 1, at 120 pixels against 180.
    static constexpr int kChannel1 = 110, kChannel2 = 410, kSource = 230;
    static constexpr int kArrowLk = 92, kArrowL1 = 130;

    // Draws a dimension line with a head and an upright tick at each end. The strokes of the heads
    // run inwards, to the right at from and to the left at to, so from must be smaller than to.
    static void arrow(QPainter& p, int from, int to, int y) {
        p.drawLine(from, y, to, y);
        p.drawLine(from, y, from + 6, y - 4);
        p.drawLine(from, y, from + 6, y + 4);
        p.drawLine(to, y, to - 6, y - 4);
        p.drawLine(to, y, to - 6, y + 4);
        p.drawLine(from, y - 6, from, y + 6);
        p.drawLine(to, y - 6, to, y + 6);
    }

    // Returns the top left corner for a label of size w by h. A channel 1 label of 40 by 16 gets x
    // = 110 - 20 = 90 and y = 44 - 16 - 16 = 12; it ends at y = 28, just above the mark that
    // starts at 30.
    static QPoint labelPlace(int id, int w, int h) {
        switch (id) {
            case sound_velocity_ids::kSketchChannel1: return {kChannel1 - w / 2, kPipeTop - 16 - h};
            case sound_velocity_ids::kSketchChannel2: return {kChannel2 - w / 2, kPipeTop - 16 - h};
            case sound_velocity_ids::kSketchLkZero: return {kOuterLeft, kPipeBottom + 6};
            case sound_velocity_ids::kSketchLkL1: return {kOuterRight - w, kPipeBottom + 6};
            case sound_velocity_ids::kSketchLk: return {(kChannel1 + kSource) / 2 - w / 2, kArrowLk - 4 - h};
            // Every id without a case of its own is centred above the L1 arrow, so a new label
            // needs its own case.
            default: return {(kChannel1 + kChannel2) / 2 - w / 2, kArrowL1 - 4 - h};
        }
    }
};

}  // namespace

// Reads only the language byte of paS and stores neither paS nor tb in the dialog.
TKWVSchallMessDlg::TKWVSchallMessDlg(TParameterStruct& paS, const LanguageTexts& tb, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TKWVSchallMessDlg"));
    setWindowTitle(gui::qs(gui::TextSource{}.line(text::kCaptionSoundVelocity)));  // the caption of its messages too
    auto* layout = new QVBoxLayout(this);
    auto* steps = new QGridLayout;
    steps->setColumnStretch(1, 1);
    int row = 0;
    for (const StaticText& t : soundVelocitySteps()) {
        QLabel* text = gui::withId(new QLabel(QString::fromUtf8(t.text), this), t.id);
        text->setWordWrap(true);
        if (t.id == sound_velocity_ids::kClosingNote) {
            steps->addWidget(text, row++, 0, 1, 2);  // the closing note spans both columns
            continue;
        }
        // Number and text share a row, so only the line for the text advances it. The number gets
        // no control id, unlike the text beside it.
        auto* n = new QLabel(QString::fromLatin1(soundVelocityStepNumber(t.id)), this);
        steps->addWidget(n, row, 0, Qt::AlignTop);
        steps->addWidget(text, row++, 1);
    }
    layout->addLayout(steps);
    layout->addSpacing(8);
    layout->addWidget(new PipeSketch(this), 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = gui::withId(new QPushButton(QStringLiteral("&OK"), this), 1);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after all controls are built, those of the sketch included, so that each of them can
    // be found by its id.
    gui::relabelDialog(*this, kDialogSoundVelocity, tb, paS.ucsteuer[steuer::kLanguage]);
    setMinimumWidth(560);
}

}  // namespace lc
