// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli print: the pages of a print job from a stored measurement,
// into a PDF file (written atomically) or onto a named printer, without a
// display.
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "print/gui/pdf_report.h"
#include "records/steuer.h"
#include "tools/cli/commands.h"
#include "tools/cli/standard_streams.h"
#include "view/drawing_objects.h"
#include "view/language_file.h"

namespace lc::cli {

namespace {

// The painting of pages needs a GUI application; the offscreen platform
// gives one without a display.
std::unique_ptr<QGuiApplication> headlessApplication() {
    if (QCoreApplication::instance()) return nullptr;
    static int argc = 3;
    static char name[] = "leakcorr-cli", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int printCommand(const Options& o) {
    const auto app = headlessApplication();
    int code = kExitOk;
    auto st = loadMeasurement(o.file, code);
    if (!st) return code;
    // The logo of the protocol is looked for in the program folder, and its
    // language file decides the language of the pages, as in the window.
    const std::filesystem::path folder = programFolder(o.dir);
    st->verzeichnis = folder.string();
    const uint8_t language = sprachestart(st->tb, folder);
    st->parameterStruct.ucsteuer[steuer::kLanguage] = language;
    st->palaS.ucsteuer[steuer::kLanguage] = language;
    assignDrawingObjects(*st);

    if (!o.pdf.empty()) {
        const QByteArray pdf = pdfReport(*st, o.printJob);
        std::string error;
        if (pdf.isEmpty()) {
            std::fprintf(stderr, "leakcorr-cli: the PDF document could not be made\n");
            return kExitFile;
        }
        if (!writeOutput(o.pdf, std::string(pdf.constData(), std::size_t(pdf.size())), error)) {
            std::fprintf(stderr, "leakcorr-cli: %s\n", error.c_str());
            return kExitFile;
        }
    }
    if (o.printer.empty()) return kExitOk;
    switch (printOnPrinter(*st, o.printJob, o.printer)) {
        case PrinterOutcome::kPrinted: return kExitOk;
        case PrinterOutcome::kNoSuchPrinter:
            std::fprintf(stderr, "leakcorr-cli: there is no printer \"%s\"\n", o.printer.c_str());
            return kExitDevice;
        case PrinterOutcome::kNotPrinted: break;
    }
    std::fprintf(stderr, "leakcorr-cli: the printer \"%s\" did not take the job\n", o.printer.c_str());
    return kExitDevice;
}

}  // namespace lc::cli
