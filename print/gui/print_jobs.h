// SPDX-License-Identifier: GPL-3.0-or-later
// The three print jobs (current screen, everything, protocol) and the loop
// that prints a job's pages on a printer or into a PDF writer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/gui/print_session.h"

class QPagedPaintDevice;

namespace lc {
namespace gui {
class DeviceContext;
struct DrawnText;
}  // namespace gui

class PrintJob {
public:
    PrintJob(std::string title, PrintSession& session) : title_(std::move(title)), DrAWnd(session) {}
    virtual ~PrintJob() = default;

    const std::string& title() const { return title_; }
    PrintSession& session() { return DrAWnd; }
    // Pages of the job, known before it prints.
    virtual int32_t pageCount() const = 0;

    virtual void BeginPrinting(gui::DeviceContext&) {}
    virtual void EndPrinting() {}
    virtual bool HasPage(int32_t page) const { return page == 1; }
    virtual void PrintPage(gui::DeviceContext& dc, int32_t page) = 0;

private:
    std::string title_;

protected:
    PrintSession& DrAWnd;
};

// The curves shown on the screen: one or two curve pages.
class TKWDruckenAktBildsch : public PrintJob {
public:
    using PrintJob::PrintJob;
    int32_t pageCount() const override;
    void BeginPrinting(gui::DeviceContext& dc) override;
    void EndPrinting() override;
    bool HasPage(int32_t) const override { return bdruwei; }
    void PrintPage(gui::DeviceContext& dc, int32_t page) override;

protected:
    bool bdruwei = false;  // another page follows
};

// The protocol, then the correlation, TOP and coherence page, then the
// cross spectrum and the two spectra.
class TKWDruckenAlles : public TKWDruckenAktBildsch {
public:
    using TKWDruckenAktBildsch::TKWDruckenAktBildsch;
    int32_t pageCount() const override { return 3; }
    void PrintPage(gui::DeviceContext& dc, int32_t page) override;
};

// The measurement protocol alone.
class TKWDruckenMessprotokoll : public PrintJob {
public:
    using PrintJob::PrintJob;
    int32_t pageCount() const override { return 1; }
    void PrintPage(gui::DeviceContext& dc, int32_t page) override;
};

// The title of the job of print kind `job` in the language in use; also the
// name of its PDF file.
std::string printJobTitle(uint8_t job, const MeasurementState& st);

// The job of print kind `job` (steuer::PrintJob) with its title.
std::unique_ptr<PrintJob> makePrintJob(uint8_t job, PrintSession& session);

// Prints the job's pages on `device`, one page after the other while the
// job has another; returns the number of pages, or -1 when the device
// cannot be painted on. Every text drawn is also appended to `log` (null: none).
int32_t printJob(QPagedPaintDevice& device, PrintJob& job, std::vector<gui::DrawnText>* log = nullptr);

}  // namespace lc
