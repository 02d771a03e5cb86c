// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-screenshot: saves what the X display shows as a PNG file, so that
// the window running on a virtual display can be pictured without further
// tools. Usage: leakcorr-screenshot <file.png> [delay in ms]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <file.png> [delay-ms]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    if (argc > 2) QThread::msleep(static_cast<unsigned long>(std::strtoul(argv[2], nullptr, 10)));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
