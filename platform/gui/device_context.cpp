// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/device_context.h"

#include <QFontMetrics>

namespace lc::gui {

namespace {
// Turns drawing calls in window terms into QPainter calls. The selected pen, brush, font and
// colours are held in members and handed to the painter when something is drawn, not when they are
// selected. Text is converted from UTF-8 and measured against the painter's own device, so extents
// fit the output being drawn on. The painter and the resources are held by reference and must
// outlive the context.
QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
}  // namespace

DeviceContext::DeviceContext(QPainter& painter, const DrawingResources& resources)
    : p_(painter), res_(resources), pen_(Qt::black), brush_(Qt::white), font_(resources.font(FontId::KwSysFNT)) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, false);
}

void DeviceContext::selectFont(const QFont& font) { font_ = font; }

void DeviceContext::setTextColor(uint32_t c) { textColor_ = fromColorref(c); }
void DeviceContext::setBkColor(uint32_t c) { bkColor_ = fromColorref(c); }

void DeviceContext::lineTo(int x, int y) {
    p_.setPen(pen_);
    if (pen_.style() != Qt::NoPen) {
        // A line that ends where it starts is drawn as a single point.
        if (cx_ == x && cy_ == y)
            p_.drawPoint(x, y);
        else
            p_.drawLine(cx_, cy_, x, y);
    }
    // The position moves even when the pen draws nothing, so the next line still starts at the
    // right place.
    cx_ = x;
    cy_ = y;
}

void DeviceContext::rectangle(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    // After the swaps the corners are in order, and a rectangle without width or height draws
    // nothing, not even its outline.
    if (r - l < 1 || b - t < 1) return;
    p_.fillRect(QRect(l, t, r - l, b - t), brush_);
    if (pen_.style() == Qt::NoPen) return;
    const int w = std::max(1, pen_.width());
    QPen outline = pen_;
    outline.setJoinStyle(Qt::MiterJoin);
    p_.setPen(outline);
    // The interior is already filled; a brush left set on the painter would fill it again.
    p_.setBrush(Qt::NoBrush);
    // The outline lies inside the rectangle, as the window system draws it.
    const qreal inset = w / 2.0;
    // drawRect with a one-pixel pen covers one pixel more than the given size, hence the minus 1:
    // l=10, r=20 marks pixels 10 to 19. A wider pen is centred on its path, so with w=4, l=10,
    // r=30 the path runs from 12 to 28 and the ink from 10 to 30.
    if (w == 1)
        p_.drawRect(QRect(l, t, r - l - 1, b - t - 1));
    else
        p_.drawRect(QRectF(l + inset, t + inset, r - l - w, b - t - w));
}

void DeviceContext::ellipse(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    p_.setPen(pen_);
    p_.setBrush(brush_);
    // The size is one less for the same reason as in rectangle, but at least 1, so an empty box
    // still gets a minimal shape.
    p_.drawEllipse(QRect(l, t, std::max(1, r - l - 1), std::max(1, b - t - 1)));
}

void DeviceContext::fillRect(int l, int t, int r, int b, const QBrush& brush) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (r > l && b > t) p_.fillRect(QRect(l, t, r - l, b - t), brush);
}

void DeviceContext::textOut(int x, int y, std::string_view text) {
    const QString s = utf8(text);
    const QFontMetrics fm(font_, p_.device());
    if (bkOpaque_) p_.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), bkColor_);
    p_.setFont(font_);
    p_.setPen(textColor_);
    // drawText expects the baseline, so the ascent is added to the top: y=100 with an ascent of 13
    // draws at 113.
    p_.drawText(x, y + fm.ascent(), s);
    if (textLog_) textLog_->push_back({x, y, std::string(text), textColor_});
}

int DeviceContext::drawTextWrapped(int l, int t, int r, int b, std::string_view text) {
    const QString s = utf8(text);
    const QRect box(l, t, std::max(0, r - l), std::max(0, b - t));
    p_.setFont(font_);
    p_.setPen(textColor_);
    QRect used;
    p_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, s, &used);
    if (textLog_) textLog_->push_back({l, t, std::string(text), textColor_});
    return used.height();
}

QSize DeviceContext::textExtent(std::string_view text) const {
    const QFontMetrics fm(font_, p_.device());
    return {fm.horizontalAdvance(utf8(text)), fm.height()};
}

int DeviceContext::fontHeight() const { return QFontMetrics(font_, p_.device()).height(); }

// A font may report a negative leading; it counts as 0.
int DeviceContext::externalLeading() const { return std::max(0, QFontMetrics(font_, p_.device()).leading()); }

void DeviceContext::drawStretched(const QImage& image, int x, int y, int width, int height) {
    if (image.isNull() || width <= 0 || height <= 0) return;
    p_.drawImage(QRect(x, y, width, height), image);
}

}  // namespace lc::gui
