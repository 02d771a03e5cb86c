// SPDX-License-Identifier: GPL-3.0-or-later
// The language command, the help command with its viewer rules, Info, and
// Qt's own texts following the language.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <sys/stat.h>

#include <set>

#include "app/gui/commands.h"
#include "records/steuer.h"
#include "dialogs/gui/assistant_dialog.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/pipe_data.h"
#include "platform/gui/message_box.h"
#include "platform/gui/executable_files.h"
#include "print/help_document.h"
#include "records/build_info.h"
#include "tests/support/temp_dir.h"
#include "view/language_file.h"
#include "window_fixture.h"

namespace lc {
namespace {

using test::readAll;
using test::StartedWindow;
using test::writeAll;
using Kind = TKWWindow::FileDialogKind;

// PATH replaced for one test.
class PathVariable {
public:
    // The old value is copied before setenv runs, because the pointer that getenv returns need not
    // stay valid once the variable is changed.
    explicit PathVariable(const std::string& value) {
        if (const char* p = std::getenv("PATH")) old_ = p;
        setenv("PATH", value.c_str(), 1);
    }
    // Restoring in the destructor puts PATH back even when a failed ASSERT leaves the test early.
    ~PathVariable() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// A window whose file dialogs answer with the paths the test sets.
class LanguageWindow : public StartedWindow {
public:
    // The request is recorded before the answer is looked up, so a test can see that a dialog was
    // asked for even when it is cancelled. A kind without an entry in answers gives nullopt, which
    // stands for Cancel.
    LanguageWindow() {
        window().setFileChooser([this](Kind kind) -> std::optional<std::filesystem::path> {
            asked.push_back(kind);
            auto it = answers.find(kind);
            if (it == answers.end()) return std::nullopt;
            return it->second;
        });
    }
    // The tests expect 1 after a language file has been loaded and 0 while the built-in texts are
    // in use.
    uint8_t flag() { return pa().ucsteuer[steuer::kLanguage]; }
    // The answer is stored first because the command asks the file chooser while it runs. The
    // entry stays for later commands until another call replaces it.
    void choose(const std::filesystem::path& lan) {
        answers[Kind::Language] = lan;
        window().command(CM_SPRACHE);
    }
    std::map<Kind, std::filesystem::path> answers;
    // Requests in the order they came. The class does not clear the list, so comparing the whole
    // vector also catches a dialog too many.
    std::vector<Kind> asked;
};

// A stub viewer that writes its argument count and first argument to `out`.
std::filesystem::path stubViewer(const std::filesystem::path& dir, const std::string& name,
                                 const std::filesystem::path& out) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path p = dir / name;
    // The script writes to a .tmp name and then moves it into place, because waitForFile looks for
    // existence only and could otherwise read a half-written file. mv is called by its full path
    // since the tests cut PATH down to folders that do not hold it.
    writeAll(p, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" + out.string() + ".tmp'\n/bin/mv '" + out.string() +
                    ".tmp' '" + out.string() + "'\n");
    ::chmod(p.c_str(), 0755);
    return p;
}

// Handles events while it polls, so the application stays alive during the wait. The limit of ten
// seconds keeps a viewer that never starts from hanging the test.
std::string waitForFile(const std::filesystem::path& p) {
    QElapsedTimer t;
    t.start();
    while (!std::filesystem::exists(p) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return readAll(p);
}

// Loads one language file and then checks each place that takes its texts from it: the flag, the
// kept copy, the menu, the buttons, Qt's translator, two dialogs and a message. The German labels
// are checked first, so that the English ones can only come from the load.
TEST(LanguageCommand, EnglishRelabelsMenusDialogsAndMessages) {
    LanguageWindow w;
    EXPECT_EQ(w.menu().text(CM_DATEIOEFFNEN).toStdString(), "&Datei öffnen");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(), "&Ja");

    const std::filesystem::path lan = w.folder() / "english.lan";
    std::filesystem::copy_file(LEAKCORR_ENGLISH_LAN, lan);
    w.choose(lan);
    ASSERT_EQ(w.asked, std::vector<Kind>{Kind::Language});
    EXPECT_EQ(w.flag(), 1);
    // The flag has to reach palaS as well as the parameter set that pa() returns.
    EXPECT_EQ(w.st().palaS.ucsteuer[steuer::kLanguage], 1);
    // The manual's path comes from the chosen language file: same folder, same base name, with
    // .pdf in place of .lan.
    EXPECT_EQ(w.st().SprachName, (w.folder() / "english.pdf").string());
    // The chosen file is kept byte for byte as cw.lan.
    EXPECT_EQ(readAll(w.folder() / "cw.lan"), readAll(lan));

    // The menu, the caption, the window's buttons and Qt's own texts.
    EXPECT_EQ(w.menu().bar()->actions()[kMenuDatei]->text().toStdString(), "&File");
    EXPECT_EQ(w.menu().text(CM_DATEIOEFFNEN).toStdString(), "&Open file");
    EXPECT_EQ(w.menu().text(CM_SPRACHE).toStdString(), "&Language");
    EXPECT_EQ(w.menu().text(CM_VANTOR).toStdString(), "Van&tor");
    EXPECT_EQ(w.frame().windowTitle().toStdString(), "leakcorr");
    EXPECT_EQ(w.window().button(ID_ZEITZOOMPLUS)->text().toStdString(), "Time zoom plus");
    // QPlatformTheme is the context in which Qt looks up its standard button texts. The source
    // text is already English, so the result equals it once the German translation is gone.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(), "&Yes");

    // A dialog relabels itself from the loaded texts when it is filled.
    w.st().paS = w.pa();
    TKWRohrdatenDlg pipeData(nullptr, w.st(), w.window().messages());
    EXPECT_EQ(pipeData.windowTitle().toStdString(), "Pipe data");
    EXPECT_EQ(gui::controlText(pipeData, gui::kIdCancel).toStdString(), "&Cancel");
    EXPECT_EQ(gui::controlText(pipeData, pipe_ids::kHint).toStdString(),
              "Choose the value you want in the sound velocity table with a mouse click.");
    EXPECT_EQ(gui::controlText(pipeData, pipe_ids::kFirstMaterialName).toStdString(), "Cast iron");
    // The assistant's caption is the menu's "&Assistant" without its access key.
    TKWAssistentDlg assistant(w.st().paS, w.st().tb, {});
    EXPECT_EQ(assistant.windowTitle().toStdString(), "Assistant");
    EXPECT_EQ(gui::controlText(assistant, 1).toStdString(), "OK: &Start the measurement");

    // A message: the question before opening an unsaved measurement.
    w.pa().ucsteuer[steuer::kSaveState] = 0;
    // The answer is set before the command, because the message is answered while the command
    // runs. No path is set for the open dialog, so the command ends there as if cancelled.
    w.answer(gui::kIdNo);
    w.window().command(CM_DATEIOEFFNEN);
    ASSERT_FALSE(w.shown().empty());
    EXPECT_EQ(w.shown().back().caption, "Attention !");
    EXPECT_EQ(w.shown().back().text, "The current measurement has not been saved. \n\n      Do you want to save it ?");
}

// Two failures are told apart. A format error leaves the flag as it was, so 0 stays 0 and 1 stays
// 1; a file that cannot be read sets it back to 0.
TEST(LanguageCommand, FormatErrorKeepsTheFlagAndUnreadableFileDropsIt) {
    LanguageWindow w;
    const std::filesystem::path bad = w.folder() / "bad.lan";
    // Entry 1 has its number and its text, entry 2 has a number only. The reader therefore takes
    // one entry over before it meets the error.
    writeAll(bad, "1\n&Fichier\n2\n");  // no end line
    w.choose(bad);
    EXPECT_EQ(w.flag(), 0);
    // A file that failed must not be kept as cw.lan, since that copy carries the language over to
    // the next start.
    EXPECT_FALSE(std::filesystem::exists(w.folder() / "cw.lan"));

    std::filesystem::path lan = w.folder() / "english.lan";
    std::filesystem::copy_file(LEAKCORR_ENGLISH_LAN, lan);
    w.choose(lan);
    ASSERT_EQ(w.flag(), 1);
    // The same bad file again, now on top of a good load. The text table is changed in part, but
    // the flag and cw.lan still belong to the last file that loaded completely.
    w.choose(bad);
    EXPECT_EQ(w.flag(), 1);
    EXPECT_EQ(w.st().tb.entry(1), "&Fichier");  // entries read before the error stay
    EXPECT_EQ(readAll(w.folder() / "cw.lan"), readAll(lan));

    // A file that cannot be read: the built-in texts, menu included, again.
    w.choose(w.folder() / "missing.lan");
    EXPECT_EQ(w.flag(), 0);
    EXPECT_EQ(w.menu().text(CM_DATEIOEFFNEN).toStdString(), "&Datei öffnen");
    EXPECT_EQ(w.menu().bar()->actions()[kMenuDatei]->text().toStdString(), "&Datei");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(), "&Ja");
}

// The chosen file and the place where it would be kept are the same here, so a copy step would
// overwrite its own source.
TEST(LanguageCommand, ChoosingCwLanItselfLoadsItWithoutCopying) {
    LanguageWindow w;
    const std::filesystem::path cw = w.folder() / "cw.lan";
    std::filesystem::copy_file(LEAKCORR_ENGLISH_LAN, cw);
    const auto before = std::filesystem::last_write_time(cw);
    // The inode and the write time cover two different ways of touching the file: moving a new one
    // over it changes the inode, writing into it changes the time.
    struct stat st0 {};
    ::stat(cw.c_str(), &st0);
    w.choose(cw);
    struct stat st1 {};
    ::stat(cw.c_str(), &st1);
    EXPECT_EQ(w.flag(), 1);
    EXPECT_EQ(w.menu().text(CM_DATEIOEFFNEN).toStdString(), "&Open file");
    EXPECT_EQ(st1.st_ino, st0.st_ino);  // not replaced
    EXPECT_EQ(std::filesystem::last_write_time(cw), before);
    EXPECT_EQ(readAll(cw), readAll(LEAKCORR_ENGLISH_LAN));
}

// The language file lies outside the window's folder, so the new manual path differs in folder and
// in name. Only the document part of the command may change; the program in front of it stays.
TEST(LanguageCommand, ViewerCommandFollowsTheNewManual) {
    LanguageWindow w;
    const std::filesystem::path other = w.folder() / "texte";
    std::filesystem::create_directories(other);
    std::filesystem::copy_file(LEAKCORR_ENGLISH_LAN, other / "english.lan");
    writeAll(other / "english.pdf", "%PDF-1.4\n");
    writeAll(w.folder() / kViewerCommandFile, "/usr/bin/evince " + (w.folder() / "cw.pdf").string());
    w.choose(other / "english.lan");
    EXPECT_EQ(readAll(w.folder() / kViewerCommandFile), "/usr/bin/evince " + (other / "english.pdf").string());
}

TEST(LanguageCommand, ToEnglishAndBackToGermanWithTheManualOfEach) {
    LanguageWindow w;
    // The name is compared through std::string because comparing two const char* values would
    // compare addresses, not characters.
    for (const char* lan : {"english.lan", "deutsch.lan"})
        std::filesystem::copy_file(lan == std::string("english.lan") ? LEAKCORR_ENGLISH_LAN : LEAKCORR_GERMAN_LAN,
                                   w.folder() / lan);
    writeAll(w.folder() / "english.pdf", "%PDF-1.4\n");
    writeAll(w.folder() / "cw.pdf", "%PDF-1.4\n");
    const std::string viewer = "/usr/bin/evince ";
    writeAll(w.folder() / kViewerCommandFile, viewer + (w.folder() / "cw.pdf").string());
    struct Step {
        const char* file;
        const char* open;  // the menu's "Datei öffnen"
        const char* yes;   // Qt's own button
        const char* manual;
    };
    // The steps share one window, so each starts from the state the one before left. English comes
    // twice to cover the way back from German, and the unreadable file follows English so that the
    // fall back to German texts can be seen.
    const Step steps[] = {
        {"english.lan", "&Open file", "&Yes", "english.pdf"},
        {"deutsch.lan", "&Datei öffnen", "&Ja", "cw.pdf"},
        {"english.lan", "&Open file", "&Yes", "english.pdf"},
        {"missing.lan", "&Datei öffnen", "&Ja", "cw.pdf"},  // unreadable: the built-in texts
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.file);
        w.choose(w.folder() / s.file);
        EXPECT_EQ(w.menu().text(CM_DATEIOEFFNEN).toStdString(), s.open);
        EXPECT_EQ(w.menu().bar()->actions()[kMenuDatei]->text().toStdString(),
                  std::string(s.open) == "&Open file" ? "&File" : "&Datei");
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(), s.yes);
        EXPECT_EQ(w.st().SprachName, (w.folder() / s.manual).string());
        EXPECT_EQ(readAll(w.folder() / kViewerCommandFile), viewer + (w.folder() / s.manual).string());
    }
    // German stays after a new start: deutsch.lan was kept as cw.lan.
    w.choose(w.folder() / "deutsch.lan");
    EXPECT_EQ(readAll(w.folder() / "cw.lan"), readAll(LEAKCORR_GERMAN_LAN));
    // German loaded from a file counts as a loaded language and sets the flag to 1, unlike the
    // built-in German texts, which go with 0.
    EXPECT_EQ(w.flag(), 1);
}

TEST(HelpCommand, ViewerOnPathReceivesTheDocumentAsOneArgument) {
    LanguageWindow w;
    test::TempDir tmp("lc-viewer");
    const std::filesystem::path out = tmp / "args";
    // The stub takes the name xdg-open, and PATH is later reduced to its folder, so the search
    // finds the stub and not a viewer installed on the machine.
    const std::filesystem::path viewer = stubViewer(tmp / "bin", "xdg-open", out);
    // A manual in a folder with a blank, chosen with its language file.
    const std::filesystem::path docs = tmp / "my manuals";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(LEAKCORR_ENGLISH_LAN, docs / "english.lan");
    writeAll(docs / "english.pdf", "%PDF-1.4\n");
    // Without a stored command the help command has to search PATH, which is the case under test.
    std::filesystem::remove(w.folder() / kViewerCommandFile);
    w.choose(docs / "english.lan");

    PathVariable path((tmp / "bin").string());
    // The start itself can leave a message here, such as the one for a missing board, so the list
    // is emptied before the command.
    w.shown().clear();
    w.window().command(CM_HIINHALT);
    EXPECT_TRUE(w.shown().empty());
    // The leading 1 is the argument count. A path split at the blank in "my manuals" would give 2
    // and only its first half.
    EXPECT_EQ(waitForFile(out), "1\n" + (docs / "english.pdf").string() + "\n");
    // The command stored after a search on PATH ends with a null byte. It is built with
    // std::string(1, '\0') because appending the literal "\0" would add nothing.
    EXPECT_EQ(readAll(w.folder() / kViewerCommandFile),
              viewer.string() + " " + (docs / "english.pdf").string() + std::string(1, '\0'));
}

TEST(HelpCommand, NoViewerFoundAsksForOne) {
    LanguageWindow w;
    test::TempDir tmp("lc-viewer");
    const std::filesystem::path commandFile = w.folder() / kViewerCommandFile;
    // This folder is never created, so the search on PATH cannot find a viewer.
    PathVariable path((tmp / "empty").string());
    std::filesystem::remove(commandFile);
    w.shown().clear();

    // Cancelled: the question, the file dialog, and no command file.
    w.window().command(CM_HIINHALT);
    ASSERT_EQ(w.shown().size(), 1u);
    EXPECT_EQ(w.shown()[0].caption, "AcroRd32.exe wurde nicht gefunden");
    EXPECT_EQ(w.shown()[0].text, "Geben Sie bitte den vollständigen Pfad ein");
    EXPECT_EQ(w.shown()[0].buttons, gui::MsgButtons::Ok);
    EXPECT_EQ(w.shown()[0].icon, gui::MsgIcon::None);
    EXPECT_EQ(w.asked, std::vector<Kind>{Kind::Viewer});
    EXPECT_FALSE(std::filesystem::exists(commandFile));

    // A chosen program that cannot be started: the command file goes again.
    writeAll(tmp / "not a program", "text");
    // Nothing gives this text file execute permission, so starting it fails, whereas stubViewer
    // sets the mode to 0755.
    w.answers[Kind::Viewer] = tmp / "not a program";
    w.window().command(CM_HIINHALT);
    EXPECT_FALSE(std::filesystem::exists(commandFile));

    // A viewer chosen by hand opens the default manual and is kept.
    const std::filesystem::path out = tmp / "args";
    // The blank in "my bin" checks that the program's path, like the document's, is not split.
    const std::filesystem::path viewer = stubViewer(tmp / "my bin", "viewer", out);
    w.answers[Kind::Viewer] = viewer;
    w.window().command(CM_HIINHALT);
    const std::string doc = (w.folder() / "cw.pdf").string();
    EXPECT_EQ(waitForFile(out), "1\n" + doc + "\n");
    // A viewer chosen by hand is stored without the null byte that follows a command found on
    // PATH.
    EXPECT_EQ(readAll(commandFile), viewer.string() + " " + doc);
}

TEST(InfoCommand, AboutTextWithVersionAndDate) {
    LanguageWindow w;
    w.shown().clear();
    w.window().command(CM_HIINFO);
    ASSERT_EQ(w.shown().size(), 1u);
    // The version and the day of the build.
    const std::string version = std::string("  ") + kProgramVersion, day = std::string("  ") + kBuildDate;
    EXPECT_EQ(w.shown()[0].caption, "leakcorr");
    EXPECT_EQ(w.shown()[0].text,
              "\nleakcorr  -  Leckortung an Wasser- und Gasleitungen\n\nVersion" + version + "\n\nDatum" + day);
    // The version compiled into the program and the one the build passes to the test must agree.
    EXPECT_EQ(std::string(kProgramVersion), LEAKCORR_PROJECT_VERSION);
    // The date changes with the build, so only its length is checked.
    EXPECT_EQ(std::strlen(kBuildDate), 10u);
    EXPECT_EQ(w.shown()[0].icon, gui::MsgIcon::None);

    std::filesystem::copy_file(LEAKCORR_ENGLISH_LAN, w.folder() / "english.lan");
    w.choose(w.folder() / "english.lan");
    w.window().command(CM_HIINFO);
    EXPECT_EQ(w.shown().back().text,
              "\nleakcorr  -  leak location on water and gas mains\n\nVersion" + version + "\n\nDate" + day);
}

TEST(DeviceImport, FolderDialogSaysTheDeviceDidNotAnswer) {
    LanguageWindow w;
    // An empty function takes the fixture's chooser away, so the command opens Qt's dialog.
    w.window().setFileChooser({});  // the real dialog
    QString title;
    // The timer is queued before the command because the modal dialog runs its own event loop and
    // the command does not return until it closes. If the active widget is not a file dialog,
    // title stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = d->windowTitle();
            d->reject();
        }
    });
    w.window().command(CM_VANTOR);
    EXPECT_EQ(title.toStdString(), "Vantor: Das Gerät antwortet nicht. Ordner mit den Aufnahmen wählen");
}

// The names a file model through the viewer chooser's filter lists in `dir`.
std::set<std::string> listedPrograms(const std::filesystem::path& dir) {
    test::ensureApp();
    QFileSystemModel files;
    files.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    gui::ExecutableFilesProxy proxy;
    proxy.setSourceModel(&files);
    const QString path = QString::fromStdString(dir.string());
    bool loaded = false;
    // Connected before setRootPath, so the signal cannot be missed. The path is compared because
    // the signal names the folder it is sent for.
    QObject::connect(&files, &QFileSystemModel::directoryLoaded,
                     [&](const QString& p) { loaded = loaded || p == path; });
    files.setRootPath(path);
    QElapsedTimer t;
    t.start();
    // The model reads the folder on a thread of its own and hands the rows
    // over after it says the folder is loaded.
    auto rows = [&] { return files.rowCount(files.index(path)); };
    // Both conditions are needed, as the signal can come before the rows. A folder with no entries
    // keeps the row count at 0 and therefore waits out the full minute.
    while ((!loaded || rows() == 0) && t.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (files.canFetchMore(files.index(path))) files.fetchMore(files.index(path));
    }
    // Rows are counted under the proxy's own index of the folder, so what the proxy filters out is
    // missing from the result. Collecting into a set makes the comparison independent of the
    // model's order.
    const QModelIndex root = proxy.mapFromSource(files.index(path));
    std::set<std::string> names;
    for (int r = 0; r < proxy.rowCount(root); ++r)
        names.insert(proxy.index(r, 0, root).data().toString().toStdString());
    return names;
}

// The folder holds an executable, a plain text file and a subfolder. The expected set is "more"
// and "viewer", so notes.txt has to be dropped while the folder stays, which keeps navigation
// possible.
TEST(HelpCommand, TheViewerChooserListsFoldersAndPrograms) {
    test::TempDir tmp("lc-programs");
    stubViewer(tmp / "bin", "viewer", tmp / "unused");
    writeAll(tmp / "bin" / "notes.txt", "text");
    std::filesystem::create_directories(tmp / "bin" / "more");
    EXPECT_EQ(listedPrograms(tmp / "bin"), (std::set<std::string>{"more", "viewer"}));
    // /usr/bin, where the chooser opens, is not empty.
    EXPECT_FALSE(listedPrograms("/usr/bin").empty());

    // The real chooser, asked for when no viewer is found, takes the filter.
    LanguageWindow w;
    w.window().setFileChooser({});
    PathVariable path((tmp / "empty").string());
    std::filesystem::remove(w.folder() / kViewerCommandFile);
    bool filtered = false;
    // Queued ahead of the command for the same reason as in the device import test. filtered stays
    // false when the dialog has no proxy of the expected type, because the dynamic_cast then gives
    // null.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filtered = dynamic_cast<gui::ExecutableFilesProxy*>(d->proxyModel()) != nullptr;
            d->reject();
        }
    });
    w.window().command(CM_HIINHALT);
    EXPECT_TRUE(filtered);
}

}  // namespace
}  // namespace lc
