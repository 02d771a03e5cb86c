// The main window of the correlator: the curve area between the two level
// bars, the pipe-data row, the noise curves with the pipe diagram and the
// result panel, and the status line. Everything is drawn into the window's
// image through the drawing layer; paint events show that image, so drawing
// can happen at any time (timer, run loop) as it does on the instrument.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <map>

#include "app/program_state.h"
#include "platform/gui/command_menu.h"
#include "platform/gui/device_context.h"
#include "platform/gui/display_timer.h"
#include "platform/gui/drawing_resources.h"
#include "platform/gui/message_box.h"
#include "view/gui/ui_text.h"

class QLineEdit;
class QPushButton;

namespace lc {

class TKWWindow : public QWidget {
    Q_OBJECT
public:
    TKWWindow(ProgramState& st, QWidget* parent = nullptr);
    ~TKWWindow() override;

    // The frame hands over its menu before SetupWindow.
    void attachMenu(gui::CommandMenu* menu);

    // The start: command flags, fonts, the data set-up in `programFolder`,
    // the board check, the sampling set-up, cwstart.cor and the display timer.
    void SetupWindow(const std::filesystem::path& programFolder);

    // Dispatches a menu or button command.
    void command(int id);
    // Handlers of commands built elsewhere (measurement, files, dialogs).
    void setCommandHandler(int id, std::function<void()> handler) { handlers_[id] = std::move(handler); }

    // Redraws everything into the window's image, laying out first when the
    // client size changed.
    void Paint();
    // The whole client area is redrawn at the next paint.
    void invalidate();

    // The display timer's tick.
    void EvTimer();
    void CheckInputChannel();

    // Pipe data between the edit controls and the parameters.
    void Daten_in_Bildschirm(const TParameterStruct& pa);
    void Bildschirm_in_Rohrdaten();
    bool testedit(const TParameterStruct& pa);

    // The curve area, the status-line readout.
    void darstellung(gui::DeviceContext& dc, const TachsenStruct& ta, TParameterStruct& pa, TErgebnisStruct& er);
    void kommentplusdaten(gui::DeviceContext& dc, const TachsenStruct& ta, const TParameterStruct& pa, int x, int y);

    // The view commands of the Darstellung menu.
    void CMKorrelation();
    void CMTopfunktion();
    void CMKohaerenzfunktion();
    void CMKreuzspektrum();
    void CMSpektrum1();
    void CMSpektrum2();
    void CMLeckgeraeusch();
    // Exit with the save question.
    void CMEnde();
    // Takes the edit fields over and releases the buffers; the window may close.
    bool CanClose();

    // Drawing into the window's image at any time.
    void draw(const std::function<void(gui::DeviceContext&)>& f);

    ProgramState& state() { return st_; }
    const QImage& image() const { return canvas_; }
    gui::CommandMenu* menu() const { return menu_; }
    gui::MessageBoxes& messages() { return messages_; }
    gui::DisplayTimer& displayTimer() { return timer_; }
    const gui::DrawingResources& resources() const { return res_; }
    QPushButton* button(int id) const;
    QLineEdit* edit(int id) const;
    gui::TextSource texts() const { return gui::textsOf(st_); }

    // Every text the window draws is also appended to `log` (null: none).
    void setTextLog(std::vector<gui::DrawnText>* log) { textLog_ = log; }

    // Lays the screen out for the current client size.
    void layoutScreen();

signals:
    // The window asks its frame to close (Exit).
    void closeRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void createControls();
    void placeControls();
    void setCheck(int id, bool on);
    void toggleView(int byte, int menuId);
    void drawNoiseCurves(gui::DeviceContext& dc);
    void drawLevelBars(gui::DeviceContext& dc);
    void resultCurvePens(TParameterStruct& pa);
    void fitCurvesToWidth();
    int textWidth(int32_t textId) const;

    ProgramState& st_;
    gui::DrawingResources res_;
    QImage canvas_;
    gui::CommandMenu* menu_ = nullptr;
    gui::MessageBoxes messages_;
    gui::DisplayTimer timer_;
    std::map<int, std::function<void()>> handlers_;
    std::array<QPushButton*, 10> knopf_{};  // ids 250..259
    std::map<int, QLineEdit*> edits_;
    bool bpaint = true;        // the first paint lays the screen out
    bool fullPaint_ = true;    // the next paint redraws everything
    bool setUp_ = false;
    std::vector<gui::DrawnText>* textLog_ = nullptr;
};

}  // namespace lc
