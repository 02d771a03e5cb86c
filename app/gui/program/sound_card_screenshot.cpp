// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-sound-card-shot: pictures the window measuring from a sound card
// without one. ALSA's file plugin over its null PCM, defined in the .asoundrc
// of a home folder of its own, delivers a generated pipe scene at 48 kHz: a
// leak 50 m from channel 1 on the start measurement's 150 m at 1260 m/s.
// Usage: leakcorr-sound-card-shot OUT.png [INPUT-DIALOG.png]
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "app/gui/commands.h"
#include "app/gui/frame.h"
#include "app/gui/main_window.h"
#include "dialogs/gui/input_dialog.h"

namespace {

constexpr int kCardRate = 48000;
constexpr int kSeconds = 40;
// (150 m / 1260 m/s - 2 * 50 m / 1260 m/s) later at channel 2: 39.7 ms.
constexpr int kDelayFrames = 1905;

// Leak noise as a buried pipe carries it (the highs damped), heard by both
// sensors, channel 2 later, each with noise of its own.
std::vector<short> pipeScene() {
    std::mt19937 random(11);
    std::normal_distribution<double> gauss;
    const std::size_t frames = std::size_t(kSeconds) * kCardRate;
    std::vector<double> leak(frames + kDelayFrames);
    double low = 0, lower = 0;
    for (double& v : leak) {
        low += 0.08 * (gauss(random) - low);
        lower += 0.08 * (low - lower);
        v = lower;
    }
    std::vector<short> interleaved;
    interleaved.reserve(2 * frames);
    const auto sample = [](double x) { return short(std::lround(std::fmax(-32768, std::fmin(32767, x)))); };
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved.push_back(sample(60000 * leak[i + kDelayFrames] + 400 * gauss(random)));
        interleaved.push_back(sample(45000 * leak[i] + 400 * gauss(random)));
    }
    return interleaved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    const std::string root = work.path().toStdString();
    QDir().mkpath(work.path() + "/config");
    QDir().mkpath(work.path() + "/home");
    QDir().mkpath(work.path() + "/program");
    {
        const std::vector<short> scene = pipeScene();
        std::ofstream(root + "/scene.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(scene.data()), std::streamsize(scene.size() * sizeof(short)));
        std::ofstream(root + "/home/.asoundrc")
            << "pcm.scene {\n  type file\n  slave.pcm null\n  file \"" << root << "/heard.raw\"\n  infile \"" << root
            << "/scene.raw\"\n  format raw\n}\n";
        std::ofstream(root + "/config/leakcorr.ini")
            << "[DAQ]\nInput=soundcard\nSoundCard=scene\nSoundCardRate=48000\n";
    }
    qputenv("HOME", (work.path() + "/home").toLocal8Bit());
    qputenv("LEAKCORR_CONFIG_DIR", (work.path() + "/config").toLocal8Bit());

    auto st = std::make_unique<lc::ProgramState>();
    lc::TKWFrame frame(*st);
    frame.resize(1280, 1000);
    frame.show();
    QApplication::processEvents();
    frame.window()->messages().setPresenter([](const lc::gui::MessageRequest& r) {
        std::fprintf(stderr, "%s: %s\n", r.caption.c_str(), r.text.c_str());
        return int(lc::gui::kIdNo);
    });
    frame.start(root + "/program");
    frame.window()->displayTimer().stop();
    std::fprintf(stderr, "%s\n", frame.windowTitle().toUtf8().constData());

    // A few seconds of live display first, as a crew watches the levels
    // before Start; the disturbance thresholds of the run start from them.
    for (int tick = 0; tick < 3; ++tick) frame.window()->EvTimer();
    frame.window()->command(lc::CM_START);
    frame.window()->displayTimer().stop();
    frame.window()->Paint();
    QApplication::processEvents();
    if (!frame.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc > 2) {
        // The input dialog as Einstellungen -> Messeinrichtung opens it.
        lc::InputChoice choice{true, "scene", 48000, {"default", "scene", "hw:CARD=USB,DEV=0"}};
        lc::TKWInputDlg dialog(choice, frame.window()->texts(), &frame);
        dialog.adjustSize();
        dialog.show();
        QApplication::processEvents();
        if (!dialog.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) return 1;
    }
    return 0;
}
