// SPDX-License-Identifier: GPL-3.0-or-later
// The import of the handheld's recordings from the File menu. The engine
// reads, evaluates and stores them and brings the shown measurement back;
// the window chooses the folder when the device does not answer, reports
// failures and redraws.
#include "records/text_ids.h"
#include "app/gui/main_window.h"
#include "platform/port_diagnosis.h"
#include "files/measurement_file.h"
#include "view/builtin_texts.h"

namespace lc {

void TKWWindow::CMVantor() {
    modally([&] {
        const DevstoreCalls* device = deviceCalls_ ? &*deviceCalls_ : nullptr;
        ImportReport report = importDeviceRecordings(st_, device, {});
        // The device did not answer: its recordings may be in a folder it wrote.
        if (report.fromFolder && !report.indexRead && report.backupResult == kMessOk) {
            if (const std::optional<std::filesystem::path> folder = chooseFile(FileDialogKind::ImportFolder))
                report = importDeviceRecordings(st_, nullptr, *folder);
        }
        if (report.backupResult != kMessOk) {
            gui::MessageRequest r;
            r.caption = texts().line(text::kCaptionDeviceTest);
            r.text = texts().text(text::kImportBackupFailed) + " : \n\n" +
                     (std::filesystem::path(st_.startverzeichnis) / "cwtmp.cor").string();
            r.icon = gui::MsgIcon::Exclamation;
            messages_.show(r);
        } else if (importFailed(report)) {
            gui::MessageRequest r;
            r.caption = texts().line(text::kCaptionDeviceTest);
            r.text = importMessage(st_, report);
            // Why no device answered, port by port, as far as the ports tell.
            if (device && deviceDidNotAnswer(report))
                r.text += "\n\n" + portProblemsText(st_, diagnosePorts(kSearchDevicePorts));
            r.icon = gui::MsgIcon::Exclamation;
            messages_.show(r);
        }
        Daten_in_Bildschirm(st_.parameterStruct);
        applyMenuAccess();
    });
}

}  // namespace lc
