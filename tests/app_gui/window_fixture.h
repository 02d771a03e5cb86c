// SPDX-License-Identifier: GPL-3.0-or-later
// A main window started offscreen in a fresh program folder, with message
// boxes answered by the test.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/gui/frame.h"
#include "app/gui/main_window.h"
#include "app/program_state.h"
#include "tests/support/gui_test_support.h"

namespace lc::test {

class StartedWindow {
public:
    // `configure` may write the computer's settings (board folder, library)
    // into the configuration folder before the window starts.
    // With `reuse` the window starts in that program folder instead of a fresh one.
    explicit StartedWindow(int width = 1024, int height = 768,
                           const std::function<void(const std::filesystem::path&)>& configure = {},
                           const std::filesystem::path& reuse = {})
        : folder_(reuse.empty() ? std::filesystem::path(dir_.path().toStdString()) : reuse) {
        ensureApp();
        const QString cfg = dir_.path() + "/config";
        QDir().mkpath(cfg);
        setenv("LEAKCORR_CONFIG_DIR", cfg.toLocal8Bit().constData(), 1);
        if (configure) configure(cfg.toStdString());
        st_ = std::make_unique<ProgramState>();
        frame_ = std::make_unique<TKWFrame>(*st_);
        frame_->resize(width, height);
        frame_->show();
        QApplication::processEvents();
        window().messages().setPresenter([this](const gui::MessageRequest& r) {
            shown_.push_back(r);
            return answer_;
        });
        frame_->start(folder());
        window().displayTimer().stop();  // the tests tick by hand
        // A file dialog would wait for a user: the tests choose files themselves.
        window().setFileChooser([](TKWWindow::FileDialogKind) { return std::optional<std::filesystem::path>(); });
    }

    std::filesystem::path folder() const { return folder_; }
    TKWFrame& frame() { return *frame_; }
    TKWWindow& window() { return *frame_->window(); }
    gui::CommandMenu& menu() { return *frame_->menu(); }
    ProgramState& st() { return *st_; }
    TParameterStruct& pa() { return st_->parameterStruct; }
    const TachsenStruct& ta() { return st_->scrachsStruct; }
    std::vector<gui::MessageRequest>& shown() { return shown_; }
    void answer(int a) { answer_ = a; }

    // The window as drawn now, after a full paint.
    const QImage& paint() {
        window().Paint();
        return window().image();
    }
    QRgb at(int x, int y) { return window().image().pixel(x, y) & 0xffffff; }

private:
    QTemporaryDir dir_;
    std::filesystem::path folder_;
    std::unique_ptr<ProgramState> st_;
    std::unique_ptr<TKWFrame> frame_;
    std::vector<gui::MessageRequest> shown_;
    int answer_ = gui::kIdOk;
};

}  // namespace lc::test
