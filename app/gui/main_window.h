// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <memory>
#include <optional>

#include "acq/listener.h"
#include "app/device_import.h"
#include "app/measurement_run.h"
#include "app/program_state.h"
#include "app/workflow_hooks.h"
#include "app/gui/view_menu_commands.h"
#include "platform/gui/command_menu.h"
#include "platform/gui/device_context.h"
#include "platform/gui/display_timer.h"
#include "platform/gui/drawing_resources.h"
#include "platform/gui/message_box.h"
#include "platform/gui/modal_dialog.h"
#include "view/gui/drawing_tables.h"
#include "view/gui/ui_text.h"

class QLineEdit;
class QPrinter;
class QPushButton;

namespace lc {

struct SoundCardFailure;
// The message that says why the sound card does not measure (or play).
// The message of a card failure; `endedRun` when it ended a run.
gui::MessageRequest soundCardMessage(const gui::TextSource& t, const SoundCardFailure& failure, bool endedRun = false);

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
    // Opens a measurement file as Datei öffnen does with the file chosen.
    void openMeasurementFile(const std::filesystem::path& path);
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
    // The check marks of the menu from a parameter record: section count,
    // measurement kind, shown curves.
    void setCheckMarks(const TParameterStruct& pa);
    void Bildschirm_in_Rohrdaten();
    bool testedit(const TParameterStruct& pa);

    // The curve area, the status-line readout.
    void darstellung(gui::DeviceContext& dc, const TachsenStruct& ta, TParameterStruct& pa, TErgebnisStruct& er);
    void kommentplusdaten(gui::DeviceContext& dc, const TachsenStruct& ta, const TParameterStruct& pa, int x, int y);

    // The commands of the Darstellung menu.
    ViewMenuCommands& viewCommands() { return viewCommands_; }
    // Exit with the save question (Yes/No/Cancel while the measurement is
    // unsaved; Cancel, or a save that did not happen, keeps the window open).
    void CMEnde();

    // The run commands on the engine's run of passes.
    void CMStart();
    void CMFortsetzen();
    void CMStop();
    MeasurementRun& run() { return *run_; }
    // Where the blocks of a run come from (the board by default); only
    // replaced between runs.
    void setBlockSource(BlockSource source);
    // Hooks called after the window's own at the same points of a run.
    void setRunObserver(RunHooks observer) { observer_ = std::move(observer); }

    // Open and Save with their file dialogs.
    void CMDateioeffnen();
    void CMSpeichmesserg();
    enum class FileDialogKind { Open, Save, ImportFolder, Language, Viewer };
    // Asks for a file; nothing chosen gives no path. Empty: the file dialog.
    using FileChooser = std::function<std::optional<std::filesystem::path>(FileDialogKind)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // The three print commands: the printer dialog first (Cancel prints
    // nothing), then the current screen, everything, or the protocol.
    void CMDruckenaktbildsch();
    void CMDruckenalles();
    void CMDruckenmeprot();
    // Shows the printer dialog for a job of `pages` pages; false on Cancel.
    // Empty: Qt's printer dialog.
    using PrintDialog = std::function<bool(QPrinter&, int pages)>;
    void setPrintDialog(PrintDialog dialog) { printDialog_ = std::move(dialog); }

    // The handheld's recordings imported (command 162): from the device
    // through the Devstore calls given here, else from a folder the user
    // chooses; the measurement shown before is back afterwards.
    void CMVantor();
    void setDeviceCalls(std::optional<DevstoreCalls> calls) { deviceCalls_ = std::move(calls); }

    // The guided workflows and the frequency analysis command.
    void CMVSchallMess();
    void CMDreiPktMess();
    void CMStandard();
    void CMFrequenzanalyse();
    void CMAssiStart();
    void CMAssiEnd();
    // The language command (706): a language file chosen, loaded and copied
    // to cw.lan; the menu, the window's texts and Qt's own texts follow.
    void CMSprache();
    // Einstellungen -> Messeinrichtung: the A/D board or a sound card.
    void CMMesseinrichtung();
    // What a sound card in the board's place adds to the window's caption:
    // "Soundkarte NAME", else nothing.
    std::string inputCaption() const;
    // Shows why the sound card stopped, once, after a run or a live block.
    // `afterRun`: the failure ended the run that just ended.
    void reportSoundCardFailure(bool afterRun = false);
    // Listening through the sound card's output: the last run's blocks, then
    // the live blocks between runs, until Abhören aus.
    void CMAbhoeren1() { listen(1); }
    void CMAbhoeren2() { listen(2); }
    void CMAbhoerenBeide() { listen(0); }
    // The check mark on the entry of the listening mode that is on.
    void checkListening(int mode);
    void CMAbhoerenAus();
    void listen(int channel);
    Listener& listener() { return listener_; }
    // Keeps a block of the run for listening afterwards, and plays it when listening.
    void keepRunBlock(const TParameterStruct& pa);
    // Help contents (703): the manual of the language in use in the PDF
    // viewer; with no viewer found the user is asked for one.
    void CMHiInhalt();
    // Info (705): the about text with version and date.
    void CMHiInfo();
    // Texts of the window's own controls (zoom buttons) from the texts in use.
    void relabelControls();

    // The mouse in client coordinates.
    void EvLButtonDown(int x, int y);
    void EvRButtonDown(int x, int y);
    void EvMouseMove(int x, int y);
    // A right click on one frequency curve: 5 outside it, else the result of
    // the band exclusion (0 first edge, 1 band closed or removed, 6 full).
    int EvRButtonHilf(int x, int y, TKurvenStruct& kS, const std::vector<float>& data);

    // The ten buttons.
    void IDZeitzoomplus();
    void IDZeitzoomminus();
    void IDFrequenzzoomplus();
    void IDFrequenzzoomminus();
    void IDGelbplus();
    void IDGruenplus();
    void IDVerstgelbplus();
    void IDVerstgelbminus();
    void IDVerstgruenplus();
    void IDVerstgruenminus();

    // Closing the window during a run: the run stops after its pass and the
    // window then closes through Exit, so the measurement is not lost.
    // True when the window may close now.
    bool closeRequestedDuringRun();
    // Asks the save question of Exit unless Exit asked already, then takes
    // the edit fields over and releases the buffers; the window may close.
    bool CanClose();

    // Drawing into the window's image at any time.
    void draw(const std::function<void(gui::DeviceContext&)>& f);

    ProgramState& state() { return st_; }
    const QImage& image() const { return canvas_; }
    gui::CommandMenu* menu() const { return menu_; }
    gui::MessageBoxes& messages() { return messages_; }
    gui::ModalDialogs& modalDialogs() { return modal_; }
    // Runs dialog `dialogId` of the dialog table modally: 1 (OK) when it was
    // closed with OK, 2 (Cancel) otherwise or for an unknown id.
    int runDialog(int dialogId);
    // Starts the display timer with its period; a timer that cannot start is reported.
    void startDisplayTimer();
    // The frame of every modal command: the display timer rests while the
    // command's dialogs and messages are open, and the whole window is drawn
    // anew afterwards.
    template <typename Body>
    void modally(Body body) {
        timer_.stop();
        body();
        startDisplayTimer();
        invalidate();
    }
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
    // A language file was loaded or dropped: the frame relabels its menu.
    void languageChanged();
    // A measurement file was opened or saved (the recently used files).
    void measurementFileUsed(const QString& path);
    // The file the measurement shown belongs to: the one opened or saved,
    // empty once a new run replaced it.
    void measurementFileChanged(const QString& path);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    // Mouse moves over the buttons reach the hover help too.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createControls();
    void openChosenMeasurement(std::optional<std::filesystem::path> given);
    void placeControls();
    void setCheck(int id, bool on);
    void drawNoiseCurves(gui::DeviceContext& dc);
    void drawLevelBars(gui::DeviceContext& dc);
    void fitCurvesToWidth();
    int textWidth(int32_t textId) const;

    // Run control.
    RunHooks makeRunHooks();
    void pumpMessages();
    void applyMenuAccess();
    void showRunStatus(int code);
    bool askRunMessage(const RunMessage& m);
    // Mouse and buttons.
    bool runGoingOn() const;
    void openPipeDataDialog();
    void clickTimeCurve(uint8_t top, int x);
    void clickBand(int curve, int x);
    void endOfClick();
    void timeZoom(uint8_t direction);
    void frequencyZoom(uint8_t direction);
    void noiseSize(uint8_t next);
    void gainStep(uint8_t channel, bool up);
    void threePointMessage();
    // The three-point result box; true for Yes.
    bool askThreePointResult(const ThreePointMessage& m);
    std::optional<std::filesystem::path> chooseFile(FileDialogKind kind);
    // The save the user asked for with Yes: it runs even where its menu entry
    // is grayed (after the assistant's measurement, for instance).
    void saveOnYes();
    bool unsavedMeasurement() const;
    // The save question before the window closes; false: stay open.
    bool askToSaveBeforeClosing();
    // Workflows.
    WorkflowHooks makeWorkflowHooks();
    void runWorkflow(const std::function<void(const WorkflowHooks&)>& workflow);
    void printCommand(uint8_t job);
    bool showPrintDialog(QPrinter& printer, int pages, const QString& title);
    bool startViewer(const std::string& commandLine);

    ProgramState& st_;
    gui::DrawingResources res_ = gui::programDrawingResources();
    QImage canvas_;
    gui::CommandMenu* menu_ = nullptr;
    Listener listener_;
    // The last run's blocks (at its rate) for listening, at most a minute.
    std::vector<int32_t> runHeard1_, runHeard2_;
    double runRate_ = 0;
    int listenedChannel_ = 0;
    gui::MessageBoxes messages_;
    gui::ModalDialogs modal_;
    gui::DisplayTimer timer_;
    std::map<int, std::function<void()>> handlers_;
    std::array<QPushButton*, 10> knopf_{};  // ids 250..259
    std::map<int, QLineEdit*> edits_;
    bool bpaint = true;      // the first paint lays the screen out
    bool fullPaint_ = true;  // the next paint redraws everything
    bool setUp_ = false;
    std::vector<gui::DrawnText>* textLog_ = nullptr;
    std::unique_ptr<MeasurementRun> run_;
    RunHooks observer_;
    FileChooser chooser_;
    PrintDialog printDialog_;
    std::optional<DevstoreCalls> deviceCalls_;
    bool pumping_ = false;        // the message pump is being served
    bool closeAfterRun_ = false;  // the window closes once the run (and its workflow) is over
    bool workflowActive_ = false;
    bool saveQuestionAnswered_ = false;  // Exit asked already: the close does not ask again
    ViewMenuCommands viewCommands_;
};

}  // namespace lc
