// SPDX-License-Identifier: GPL-3.0-or-later
// Open and Save from the window: a measurement made here, saved, and read
// back by the command line gives the result the window showed; the file
// dialog itself; the save question; files that cannot be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli_result.h"
#include "run_window.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

using test::RunWindow;
namespace fs = std::filesystem;

using test::jsonNumber;
using test::runCli;

// Follows one measurement along two ways back from its file: through the command line's JSON
// report and through Open in a second window. Both must agree with the result the first window
// holds.
TEST(FileCommands, SavedMeasurementGivesTheShownResultInTheCommandLine) {
    RunWindow w;
    w.scriptBlocks({});
    w.start();
    const fs::path file = w.folder() / "stretch.cor";
    // The chooser also checks the kind of dialog, so a save that asked for an Open dialog would
    // fail here.
    w.window().setFileChooser([&](TKWWindow::FileDialogKind kind) {
        EXPECT_EQ(kind, TKWWindow::FileDialogKind::Save);
        return std::optional<fs::path>(file);
    });
    w.window().command(CM_SPEICHMESSERG);
    ASSERT_TRUE(fs::exists(file));
    // The save state is 1 after a save; opening a file sets it to 2, as checked further down.
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kSaveState], 1);
    EXPECT_EQ(w.st().FileName, file.string());
    EXPECT_FALSE(w.menu().isEnabled(CM_FORTSETZEN));  // a saved measurement is not continued

    // Results are stored by kind and by variant, and this picks the pair the current settings
    // select. The filter counts 1 and the curve 2: filter 1 with curve 0 gives v = 1, filter 1
    // with curve 1 gives v = 3.
    const int k = w.pa().ucsteuer[steuer::kKind],
              v = w.pa().ucsteuer[steuer::kAutoFilter] + 2 * w.pa().ucsteuer[steuer::kResultCurve];
    const TErgebnisStruct& er = w.st().ergebnisStruct;
    const std::string json = runCli("evaluate " + file.string() + " --json");
    // The output includes the error stream, so if the command line fails its message appears with
    // the failed checks.
    SCOPED_TRACE(json);
    // A key that is not in the report reads as -1e30, far outside the tolerance, so a missing
    // distance fails instead of passing as zero.
    EXPECT_NEAR(jsonNumber(json, "distance_ch1_m"), +er.fd1h[k][v], 1e-3);
    EXPECT_NEAR(jsonNumber(json, "distance_ch2_m"), +er.fd2h[k][v], 1e-3);
    EXPECT_EQ(int(jsonNumber(json, "peak_index")), +er.ikkfdelth[k][v]);
    EXPECT_EQ(int(jsonNumber(json, "passes")), 16);

    // Opened again in the window: the same result, and it cannot be continued.
    RunWindow again;
    again.window().setFileChooser([&](TKWWindow::FileDialogKind) { return std::optional<fs::path>(file); });
    // Marks the new window's measurement as saved, so that Open is not held up by the save
    // question that state 0 brings in the next test.
    again.pa().ucsteuer[steuer::kSaveState] = 1;
    again.window().command(CM_DATEIOEFFNEN);
    // 2 and not 1: the state has to come from opening the file, not from the value set above.
    EXPECT_EQ(+again.pa().ucsteuer[steuer::kSaveState], 2);
    EXPECT_EQ(+again.pa().ucsteuer[steuer::kRunState], 4);
    EXPECT_NEAR(+again.st().ergebnisStruct.fd1h[k][v], +er.fd1h[k][v], 1e-3);
    EXPECT_FALSE(again.menu().isEnabled(CM_FORTSETZEN));
    EXPECT_TRUE(again.window().displayTimer().isActive());
}

// Each case starts with an unsaved measurement, answers No to the save question and then picks a
// file that cannot be opened. The refusal must leave the measurement in memory as it was.
TEST(FileCommands, OpenAsksToSaveAndReportsFilesItCannotRead) {
    struct Case {
        const char* name;
        const char* file;
        const char* content;  // null: no such file
        const char* expected;
    };
    // noise.txt does exist, so its extension alone has to cause the refusal; missing.cor is never
    // created; short.cor has the right extension but not the content. The last column is only a
    // part of the message.
    const Case cases[] = {
        {"wrong extension", "noise.txt", "x", "Extension"},
        {"missing", "missing.cor", nullptr, "Es existiert keine Datei mit dem Namen : \n\n"},
        {"truncated", "short.cor", "too short for a measurement", "keine lesbare Messung"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunWindow w;
        const fs::path file = w.folder() / c.file;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the window opens the file.
        if (c.content) std::ofstream(file) << c.content;
        w.window().setFileChooser([&](TKWWindow::FileDialogKind) { return std::optional<fs::path>(file); });
        // State 0 stands for an unsaved measurement and is what brings up the question.
        w.pa().ucsteuer[steuer::kSaveState] = 0;
        const float length = w.pa().flaenge[0][0][0];
        // Cleared so that the indices below count from this command: 0 is the save question, 1 the
        // report about the file.
        w.shown().clear();
        w.answer(gui::kIdNo);
        w.window().command(CM_DATEIOEFFNEN);
        ASSERT_EQ(w.shown().size(), 2u);
        EXPECT_EQ(w.shown()[0].caption, "Achtung !");
        EXPECT_EQ(w.shown()[0].buttons, gui::MsgButtons::YesNo);
        EXPECT_NE(w.shown()[1].text.find(c.expected), std::string::npos) << w.shown()[1].text;
        // The measurement in memory is untouched.
        EXPECT_EQ(+w.pa().ucsteuer[steuer::kSaveState], 0);
        EXPECT_EQ(+w.pa().flaenge[0][0][0], length);
    }
}

// Runs the save command twice through the real QFileDialog, once accepted and once cancelled, and
// reads the outcome from the file and the save state.
TEST(FileCommands, SaveThroughTheFileDialog) {
    RunWindow w;
    w.scriptBlocks({});
    w.start();
    w.window().setFileChooser({});  // the real dialog
    const fs::path typed = w.folder() / "dialog";
    bool seen = false;
    // The command does not return while the modal dialog is open. A timer queued beforehand fires
    // inside the dialog's own event loop and can operate it; code after the command would come too
    // late.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix().toStdString(), "cor");
        // The name is typed without an extension, so dialog.cor can only come about through the
        // default suffix.
        dialog->selectFile(QString::fromStdString(typed.string()));
        // QFileDialog declares accept() protected, while it is public in QDialog. The call is
        // virtual, so the cast still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    w.window().command(CM_SPEICHMESSERG);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(fs::exists(w.folder() / "dialog.cor"));
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kSaveState], 1);

    // Cancel leaves it unsaved.
    w.pa().ucsteuer[steuer::kSaveState] = 0;
    // The state was set back to 0 first, since the save above left it at 1 and a cancelled dialog
    // could not be told from a second save.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    w.window().command(CM_SPEICHMESSERG);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kSaveState], 0);
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

// An import that fails must report why and then put back the measurement that was there before.
// The two cases fail at different points: no device answers and the folder dialog is cancelled, or
// a device answers but its index cannot be read.
TEST(DeviceImport, UnreachableDeviceOrIndexReportsAndBringsTheMeasurementBack) {
    struct Case {
        const char* name;
        bool device;           // a device answers on the bus
        bool folderAsked;      // the import folder is asked for
        const char* codeText;  // part of the message
        const char* fileText;  // the file the message names, or ""
        const char* words;     // what happened, at the message's start
    };
    // The folder is asked for only when no device was found. In the second case code1 is the -3
    // that the read call below returns.
    const Case cases[] = {
        {"no device, no folder chosen", false, true, "code1  :   -1\n\ncode2  :   0", "",
         "Das Gerät antwortet nicht; es wurde nichts importiert."},
        {"device without its index", true, false, "code1  :   -3", "erhuedsp.kor",
         "Das Verzeichnis der Aufnahmen konnte nicht vom Gerät gelesen werden;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RunWindow w;
        w.scriptBlocks({});
        w.start();
        // A value that neither saving (1) nor opening (2) sets, so finding it afterwards shows
        // that the import restored the state and did not just reset it.
        w.pa().ucsteuer[steuer::kSaveState] = 4;
        const float shownDistance = w.st().ergebnisStruct.fd1h[0][0];
        const int32_t passes = w.pa().imittelungen;
        if (c.device) {
            DevstoreCalls calls;
            // Reports success and port 1, so the search counts as answered and the import goes on
            // to the device instead of asking for a folder.
            calls.serialPort = [](uint8_t* port) {
                *port = 1;
                return uint8_t(1);
            };
            calls.openBus = [] { return uint8_t(1); };
            calls.closeBus = [] { return uint8_t(1); };
            calls.open = [](const char*) { return uint8_t(0); };
            // Opening succeeds but every read fails with -3, which has to reach the message
            // unchanged.
            calls.read = [](uint8_t*, uint32_t) { return int32_t(-3); };
            calls.close = [] { return uint8_t(1); };
            w.window().setDeviceCalls(calls);
        }
        bool asked = false;
        // No path means the folder dialog was cancelled. Any other kind of dialog during an import
        // is an error.
        w.window().setFileChooser([&](TKWWindow::FileDialogKind kind) {
            EXPECT_EQ(kind, TKWWindow::FileDialogKind::ImportFolder);
            asked = true;
            return std::optional<fs::path>();
        });
        w.shown().clear();
        w.window().command(CM_VANTOR);
        EXPECT_EQ(asked, c.folderAsked);
        ASSERT_EQ(w.shown().size(), 1u);
        EXPECT_EQ(w.shown()[0].caption, "Test der Messeinrichtung");
        EXPECT_NE(w.shown()[0].text.find(c.codeText), std::string::npos) << w.shown()[0].text;
        EXPECT_NE(w.shown()[0].text.find(c.fileText), std::string::npos) << w.shown()[0].text;
        // rfind with position 0 looks only at the start of the text, so the message must begin
        // with these words and not merely contain them.
        EXPECT_EQ(w.shown()[0].text.rfind(c.words, 0), 0u) << w.shown()[0].text;
        // Nothing imported, nothing left behind.
        EXPECT_FALSE(fs::exists(w.folder() / "cwtmp.cor"));
        EXPECT_FALSE(fs::exists(w.folder() / "Vantor"));
        // The measurement from before is shown again, still unsaved.
        EXPECT_EQ(+w.pa().imittelungen, passes);
        EXPECT_EQ(+w.st().ergebnisStruct.fd1h[0][0], shownDistance);
        EXPECT_EQ(+w.pa().ucsteuer[steuer::kSaveState], 4);
        EXPECT_TRUE(w.window().displayTimer().isActive());
    }
}

// No device answered on any port: the message says, port by port, what
// the ports are (here an adapter not plugged in and a plain file), in the
// window's language.
TEST(DeviceImport, NoAnswerNamesWhatIsWrongWithEachPort) {
    // ttyUSB7 is only named and never created, while plain is written as an ordinary file. That
    // gives the two ports two different reasons for not answering.
    test::TempDir ports("lc-ports");
    const fs::path missing = ports / "ttyUSB7", plain = ports / "plain";
    std::ofstream(plain) << "not a device";
    test::RunWindow w;
    w.scriptBlocks({});
    w.start();
    // The window's configuration folder maps the ports.
    std::ofstream(fs::path(std::getenv("LEAKCORR_CONFIG_DIR")) / "drv_bus.ini")
        << "[Ports]\nCOM1=" << missing.string() << "\nCOM2=" << plain.string() << "\n";
    // With the port search answering 0 no device is found, whatever the other calls would return.
    DevstoreCalls calls;
    calls.serialPort = [](uint8_t*) { return uint8_t(0); };  // nothing answered the search
    calls.openBus = [] { return uint8_t(1); };
    calls.closeBus = [] { return uint8_t(1); };
    calls.open = [](const char*) { return uint8_t(0); };
    calls.read = [](uint8_t*, uint32_t) { return int32_t(-1); };
    calls.close = [] { return uint8_t(1); };
    w.window().setDeviceCalls(calls);
    // Cancelling the folder dialog ends the import, which leaves the message about the device as
    // its only outcome.
    w.window().setFileChooser([](TKWWindow::FileDialogKind) { return std::optional<fs::path>(); });
    w.shown().clear();
    w.window().command(CM_VANTOR);

    ASSERT_EQ(w.shown().size(), 1u);
    const std::string& text = w.shown()[0].text;
    EXPECT_EQ(text.rfind("Das Gerät antwortet nicht", 0), 0u) << text;
    // The line break belongs to the expected text: each port has its own line with its number and
    // the path from the ini file. The question about the adapter follows after an empty line.
    EXPECT_NE(text.find("Schnittstelle 1 (" + missing.string() + "): gibt es nicht\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\nIst der Adapter eingesteckt?"), std::string::npos) << text;
    EXPECT_NE(text.find("Schnittstelle 2 (" + plain.string() + "): ist kein serielles Gerät"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

// Answering Yes must lead to the Save dialog first and then to Open, whether or not the save
// works. Cancelling Open keeps the measurement, so its save state can still be checked.
TEST(FileCommands, YesToTheSaveQuestionSavesBeforeOpeningAndAFailedSaveSaysSo) {
    struct Case {
        const char* name;
        bool writable;
    };
    for (const Case c : {Case{"saved", true}, Case{"folder missing", false}}) {
        SCOPED_TRACE(c.name);
        test::RunWindow w;
        w.scriptBlocks({});
        w.start();
        // The folders no/such do not exist, so writing there fails even though the dialog gave a
        // path.
        const fs::path saved = c.writable ? w.folder() / "first.cor" : w.folder() / "no" / "such" / "first.cor";
        std::vector<TKWWindow::FileDialogKind> asked;
        w.window().setFileChooser([&](TKWWindow::FileDialogKind kind) {
            asked.push_back(kind);
            // Open is cancelled: the measurement in memory stays.
            return kind == TKWWindow::FileDialogKind::Save ? std::optional<fs::path>(saved) : std::nullopt;
        });
        w.answer(gui::kIdYes);
        w.shown().clear();
        w.window().command(CM_DATEIOEFFNEN);
        // Both cases expect both dialogs: after a failed save the Open dialog still comes.
        EXPECT_EQ(asked, (std::vector{TKWWindow::FileDialogKind::Save, TKWWindow::FileDialogKind::Open}));
        EXPECT_EQ(fs::exists(saved), c.writable);
        // A failed save must leave the state at 0, so the measurement still counts as unsaved.
        EXPECT_EQ(+w.pa().ucsteuer[steuer::kSaveState], c.writable ? 1 : 0);
        // The save question is always the first message; only the failed save adds a second one.
        ASSERT_EQ(w.shown().size(), c.writable ? 1u : 2u);
        if (!c.writable) {
            EXPECT_NE(w.shown()[1].text.find("nicht gespeichert"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace lc
