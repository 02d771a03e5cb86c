// SPDX-License-Identifier: GPL-3.0-or-later
// The program's bitmap resources (sensors, pipe pieces, joints and leak
// symbols for screen and paper), painted once in code at their resource
// sizes, and the stretched copy every bitmap is drawn with.
#pragma once

#include <QImage>
#include <filesystem>

namespace lc {
namespace gui {
class DeviceContext;
}

// Resource ids of the bitmaps.
enum BitmapId : int {
    kBmpLeakPhase0 = 339,
    kBmpPipe = 340,
    kBmpLeakPhase1 = 342,
    kBmpLeakOnPipe = 344,
    kBmpJoint = 348,
    kBmpSensorYellow = 349,
    kBmpSensorGreen = 350,
    kBmpPaperSensorLeft = 331,
    kBmpPaperSensorRight = 332,
    kBmpPaperPipe = 333,
    kBmpPaperJoint = 334,
    kBmpPaperLeakOnPipe = 335,
    kBmpPaperLeak = 336,
};

// The bitmap of a resource id; a null image for an unknown id.
const QImage& bitmapResource(int id);

// Copies the whole bitmap, stretched, into the rectangle.
void drawstrebitmap(gui::DeviceContext& dc, const QImage& bitmap, int ixstart, int iystart, int ixbreite, int iyhoehe);
inline void drawstrebitmap(gui::DeviceContext& dc, int id, int x, int y, int w, int h) {
    drawstrebitmap(dc, bitmapResource(id), x, y, w, h);
}

// A bitmap file (the logo of the printed protocol) into `cwbitmap`: 1 when
// the file is a Windows or OS/2 bitmap that decodes, else 0 with `cwbitmap`
// unchanged.
int LoadBitmapFile(const std::filesystem::path& name, QImage& cwbitmap);

}  // namespace lc
