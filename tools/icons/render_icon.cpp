// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-render-icon: draws an SVG icon into square PNG files of the given
// sizes, for the icon theme folders that want pixels.
//   leakcorr-render-icon ICON.svg OUT-FOLDER SIZE...   writes OUT-FOLDER/SIZExSIZE.png
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>
#include <string>

// Loads one SVG and renders it anew for each size argument, so that small icons are drawn from the
// vector shapes and not shrunk from a larger picture. Sizes are handled in order, and files
// written before a failing one stay in the folder.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: leakcorr-render-icon ICON.svg OUT-FOLDER SIZE...\n", stderr);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "leakcorr-render-icon: %s is not a readable SVG\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long value = std::strtol(argv[i], &end, 10);
        // strtol stops at the first character it cannot use: "64px" leaves end at 'p' and is
        // refused, while an empty argument gives 0 and fails the range. The upper bound also keeps
        // the cast to int exact.
        if (*end != '\0' || value < 1 || value > 1024) {
            std::fprintf(stderr, "leakcorr-render-icon: %s is not a size in pixels\n", argv[i]);
            return 2;
        }
        const int size = int(value);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(0, 0, size, size));
        // The painter must let go of the image before it is saved.
        painter.end();
        const std::string out = std::string(argv[2]) + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
        if (!image.save(QString::fromLocal8Bit(out.c_str()), "PNG")) {
            std::fprintf(stderr, "leakcorr-render-icon: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
