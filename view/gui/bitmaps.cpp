// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gui/bitmaps.h"

#include <QPainter>
#include <map>
#include <optional>
#include <string>

#include "files/bitmap_header.h"
#include "platform/gui/device_context.h"
#include "platform/regular_file.h"

namespace lc {

namespace {

// Paints the sensor, pipe, joint and leak pictures in code and reads a logo from a bitmap file.
// bitmapResource looks an id up in its cache and calls makeBitmap on a miss, which picks the
// painter and its screen or paper variant. Joints and leaks on the pipe start from pipeSlice, so
// their walls line up with plain pipe pieces. Screen pictures are coloured on light grey, paper
// ones black on white.
const QColor kLightGrey(192, 192, 192);
const QColor kOlive(128, 128, 0);
const QColor kDarkGreen(0, 128, 0);
const QColor kWater(0, 0, 255);
const QColor kGrey(128, 128, 128);

// A raised tile with a large digit, shadowed.
QImage sensorTile(char digit, QColor face, QColor shadow) {
    QImage img(32, 56, QImage::Format_RGB32);
    img.fill(kLightGrey);
    QPainter p(&img);
    p.setPen(Qt::white);
    p.drawLine(0, 0, 31, 0);
    p.drawLine(0, 0, 0, 55);
    p.setPen(kGrey);
    p.drawLine(1, 55, 31, 55);
    p.drawLine(31, 1, 31, 55);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(44);
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    const QRect box(2, 4, 28, 48);
    // The order matters: the two shifted copies come first and the face last, so they show only as
    // a shadow below and to the right.
    p.setPen(Qt::black);
    p.drawText(box.translated(3, 3), Qt::AlignCenter, QString(QChar(digit)));
    p.setPen(shadow);
    p.drawText(box.translated(2, 2), Qt::AlignCenter, QString(QChar(digit)));
    p.setPen(face);
    p.drawText(box, Qt::AlignCenter, QString(QChar(digit)));
    return img;
}

// A horizontal slice of pipe: a white line, wall, water, wall.
QImage pipeSlice(bool paper) {
    QImage img(16, 32, QImage::Format_RGB32);
    img.fill(paper ? Qt::white : kLightGrey);
    QPainter p(&img);
    if (!paper) p.fillRect(0, 6, 16, 1, Qt::white);
    // The walls take rows 8 to 11 and 22 to 25, with the water in rows 12 to 21 between them.
    p.fillRect(0, 8, 16, 4, Qt::black);
    if (!paper) p.fillRect(0, 12, 16, 10, kWater);
    p.fillRect(0, 22, 16, 4, Qt::black);
    return img;
}

// A coupling with flanged ends across the pipe.
QImage joint(bool paper) {
    QImage img = pipeSlice(paper);
    QPainter p(&img);
    if (paper) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // An outline with a one-pixel pen is one pixel larger than its given size, so 9 by 25 here
        // covers the same 10 by 26 pixels as the filled screen version.
        p.drawRect(3, 3, 9, 25);
        p.drawRect(1, 5, 13, 21);
    } else {
        p.fillRect(3, 3, 10, 26, Qt::black);
        p.fillRect(1, 5, 14, 22, Qt::black);
        p.fillRect(5, 3, 2, 26, kGrey);
        p.fillRect(9, 3, 2, 26, kGrey);
        p.fillRect(0, 12, 1, 10, kWater);
        p.fillRect(15, 12, 1, 10, kWater);
    }
    return img;
}

// Droplets fanning upwards from the bottom centre; two patterns for blinking.
void droplets(QPainter& p, int phase, QColor colour, int bottom) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    static const int kPattern[2][8][2] = {
        {{7, 26}, {4, 20}, {11, 20}, {2, 13}, {7, 14}, {13, 12}, {5, 6}, {10, 5}},
        {{8, 24}, {5, 18}, {10, 17}, {1, 10}, {8, 10}, {14, 9}, {3, 3}, {12, 2}},
    };
    // The pattern is laid out for a height of 32, so y is scaled to bottom; masking the phase lets
    // any integer choose one of the two patterns.
    for (const auto& d : kPattern[phase & 1]) p.drawEllipse(d[0], d[1] * bottom / 32, 3, 4);
    p.drawRect(7, bottom - 3, 2, 3);
}

QImage leakSymbol(int phase, bool paper) {
    QImage img(16, 32, QImage::Format_RGB32);
    img.fill(paper ? Qt::white : kLightGrey);
    QPainter p(&img);
    droplets(p, phase, paper ? QColor(Qt::black) : kWater, 32);
    return img;
}

QImage leakOnPipe(bool paper) {
    QImage img = pipeSlice(paper);
    QPainter p(&img);
    const QColor c = paper ? QColor(Qt::black) : kWater;
    // The jet covers rows 0 to 11, cutting through the upper wall and ending where the water
    // begins.
    p.fillRect(6, 0, 4, 12, c);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(2, 1, 3, 3);
    p.drawEllipse(11, 2, 3, 3);
    return img;
}

QImage paperSensor(char digit, int width) {
    QImage img(width, 128, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 4));
    // Set in by two pixels because the 4-pixel pen straddles the line and would otherwise be
    // clipped at the edge.
    p.drawRect(2, 2, width - 5, 123);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(96);
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);  // two colours only
    p.setFont(f);
    p.drawText(QRect(0, 0, width, 128), Qt::AlignCenter, QString(QChar(digit)));
    return img;
}

QImage makeBitmap(int id) {
    switch (id) {
        case kBmpSensorYellow: return sensorTile('1', QColor(255, 255, 0), kOlive);
        case kBmpSensorGreen: return sensorTile('2', QColor(0, 255, 0), kDarkGreen);
        case kBmpPipe: return pipeSlice(false);
        case kBmpJoint: return joint(false);
        case kBmpLeakPhase0: return leakSymbol(0, false);
        case kBmpLeakPhase1: return leakSymbol(1, false);
        case kBmpLeakOnPipe: return leakOnPipe(false);
        case kBmpPaperSensorLeft: return paperSensor('1', 64);
        case kBmpPaperSensorRight: return paperSensor('2', 80);
        case kBmpPaperPipe: return pipeSlice(true);
        case kBmpPaperJoint: return joint(true);
        case kBmpPaperLeak: return leakSymbol(0, true);
        case kBmpPaperLeakOnPipe: return leakOnPipe(true);
        default: return {};
    }
}

}  // namespace

const QImage& bitmapResource(int id) {
    // Painted on first use and kept: the pictures never change.
    static std::map<int, QImage> cache;
    // References into a std::map stay valid when entries are added, so callers may hold the
    // returned image. The null image of an unknown id is cached as well. Sensor digits are drawn
    // with fonts, so the application object must exist before their first use.
    auto it = cache.find(id);
    if (it == cache.end()) it = cache.emplace(id, makeBitmap(id)).first;
    return it->second;
}

void drawstrebitmap(gui::DeviceContext& dc, const QImage& bitmap, int x, int y, int w, int h) {
    dc.drawStretched(bitmap, x, y, w, h);
}

int LoadBitmapFile(const std::filesystem::path& name, QImage& cwbitmap) {
    // A logo is small; anything far larger is not one.
    constexpr std::size_t kLargestLogo = 64u << 20;
    std::string bytes;
    if (readRegularFile(name, bytes, kLargestLogo) != FileRead::kOk) return 0;
    const std::optional<BitmapHeader> header = readBitmapHeader(bytes);
    // The sum is formed in 64 bits so that large header values cannot wrap around: offset 54 with
    // 1000 bytes of pixels needs a file of at least 1054 bytes.
    if (!header || uint64_t(header->pixelOffset) + header->imageSize > bytes.size()) return 0;
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP");
    if (image.isNull()) return 0;
    // Assigned only after every check has passed, which is what leaves the caller's image intact
    // on failure.
    cwbitmap = std::move(image);
    return 1;
}

}  // namespace lc
