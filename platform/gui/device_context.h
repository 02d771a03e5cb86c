// SPDX-License-Identifier: GPL-3.0-or-later
// A device context in the terms the drawing code is written in: selected pen,
// brush and font, text and background colours, a current position, and the
// rectangle, line, ellipse, text and bitmap calls. It draws through a
// QPainter, so the same drawing code paints the window's image, a test image
// or a printer page. Coordinates are device pixels; right and bottom edges of
// rectangles are exclusive.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/drawing_resources.h"

namespace lc::gui {

// One text as it was written, for a caller that wants to know what it shows.
struct DrawnText {
    int x, y;
    std::string text;
    QColor color;
};

class DeviceContext {
public:
    DeviceContext(QPainter& painter, const DrawingResources& resources);

    const DrawingResources& resources() const { return res_; }
    QPainter& painter() { return p_; }

    // Selection of the drawing objects.
    void selectPen(uint32_t id) { pen_ = res_.pen(id); }
    void selectPen(const QPen& pen) { pen_ = pen; }
    void selectBrush(uint32_t id) { brush_ = res_.brush(id); }
    void selectBrush(const QBrush& brush) { brush_ = brush; }
    void selectFont(FontId id) { selectFont(res_.font(id)); }
    void selectFont(const QFont& font);
    const QFont& font() const { return font_; }

    // Text colours in the colour table's 0x00BBGGRR form.
    void setTextColor(uint32_t colorref);
    void setBkColor(uint32_t colorref);
    void setBkOpaque(bool opaque) { bkOpaque_ = opaque; }

    // Lines from the current position; the end point becomes the new position.
    void moveTo(int x, int y) {
        cx_ = x;
        cy_ = y;
    }
    void lineTo(int x, int y);

    // Outline with the pen, interior with the brush.
    void rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);
    // Fill with a brush, no outline.
    void fillRect(int left, int top, int right, int bottom, const QBrush& brush);
    void fillRect(int left, int top, int right, int bottom, uint32_t id) {
        fillRect(left, top, right, bottom, res_.brush(id));
    }

    // Text in UTF-8, its top-left corner at (x, y), on the background colour
    // when the background mode is opaque.
    void textOut(int x, int y, std::string_view text);
    QSize textExtent(std::string_view text) const;
    // Text broken into lines at blanks inside the rectangle, in the text
    // colour on a transparent background; returns the height of the lines
    // drawn.
    int drawTextWrapped(int left, int top, int right, int bottom, std::string_view text);
    // Height of a text line of the current font and its external leading.
    int fontHeight() const;
    int externalLeading() const;

    // Every text written from now on is also appended to `log` (null: none).
    void setTextLog(std::vector<DrawnText>* log) { textLog_ = log; }

    // The whole image stretched into the rectangle.
    void drawStretched(const QImage& image, int x, int y, int width, int height);

private:
    QPainter& p_;
    const DrawingResources& res_;
    QPen pen_;
    QBrush brush_;
    QFont font_;
    QColor textColor_{Qt::black};
    QColor bkColor_{Qt::white};
    bool bkOpaque_ = true;
    int cx_ = 0, cy_ = 0;
    std::vector<DrawnText>* textLog_ = nullptr;
};

}  // namespace lc::gui
