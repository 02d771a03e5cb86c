// SPDX-License-Identifier: GPL-3.0-or-later
// Offscreen drawing for the tests: one application object, and an image
// with a device context on it.
#pragma once

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/gui/device_context.h"
#include "platform/gui/drawing_resources.h"
#include "view/gui/drawing_tables.h"

namespace lc::test {

inline void ensureApp() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: Qt's own statics go down after it.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// An image filled with one colour and a device context drawing on it.
class Canvas {
public:
    Canvas(int w, int h, QColor fill = Qt::magenta) : image_(w, h, QImage::Format_RGB32) {
        ensureApp();
        image_.fill(fill);
        painter_ = std::make_unique<QPainter>(&image_);
        dc_ = std::make_unique<gui::DeviceContext>(*painter_, resources());
        dc_->setTextLog(&texts_);
    }

    gui::DeviceContext& dc() { return *dc_; }
    // The finished picture.
    const QImage& image() {
        if (painter_) {
            dc_.reset();
            painter_->end();
            painter_.reset();
        }
        return image_;
    }
    QRgb at(int x, int y) { return image().pixel(x, y) & 0xffffff; }
    const std::vector<gui::DrawnText>& texts() const { return texts_; }

    static const gui::DrawingResources& resources() {
        static const gui::DrawingResources res = gui::programDrawingResources();
        return res;
    }

private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<gui::DeviceContext> dc_;
    std::vector<gui::DrawnText> texts_;
};

constexpr QRgb rgb(int r, int g, int b) { return QRgb((r << 16) | (g << 8) | b); }
constexpr QRgb kWhitePx = rgb(255, 255, 255), kBlackPx = rgb(0, 0, 0), kRedPx = rgb(255, 0, 0);
constexpr QRgb kYellowPx = rgb(255, 255, 0), kGreenPx = rgb(0, 255, 0), kBluePx = rgb(0, 0, 255);
constexpr QRgb kOlivePx = rgb(128, 128, 0), kLightGreyPx = rgb(192, 192, 192);
constexpr QRgb kLightYellowPx = rgb(255, 255, 128), kLightGreenPx = rgb(128, 255, 128);
constexpr QRgb kTurquoisePx = rgb(128, 255, 255);

// Rows of column x (from y0 to y1 exclusive) that have colour c.
inline int countInColumn(const QImage& img, int x, int y0, int y1, QRgb c) {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += (img.pixel(x, y) & 0xffffff) == c;
    return n;
}
inline int countInRow(const QImage& img, int y, int x0, int x1, QRgb c) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += (img.pixel(x, y) & 0xffffff) == c;
    return n;
}

}  // namespace lc::test
