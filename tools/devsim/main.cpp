// SPDX-License-Identifier: GPL-3.0-or-later
// devsim: the bus devices on a pseudo-terminal or a serial device.
#include "tools/devsim/line_server.h"
#include "tools/devsim/options.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Runs the emulated bus line as a program: it turns the command line into a line of devices, gives
// that line to a server, opens the port and serves it on the main thread until SIGINT or SIGTERM.
// Setup that can fail comes first, and each failure returns before the path is printed, so a path
// on standard output means the line is ready to open. This pointer is how the signal handler
// reaches the server.
lc::devsim::LineServer* gServer = nullptr;

// The null test matters after run() has returned: the handler stays installed while main cleans
// up, and a second Ctrl-C then does nothing.
extern "C" void onSignal(int) {
    if (gServer) gServer->stop();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lc::devsim;
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "devsim: %s\nTry 'devsim --help'.\n", error.c_str());
        return 2;
    }
    if (!options.helpText.empty()) {
        std::fputs(options.helpText.c_str(), stdout);
        return 0;
    }
    DeviceLine line;
    std::vector<std::string> warnings;
    if (!buildLine(options, &line, &error, &warnings)) {
        std::fprintf(stderr, "devsim: %s\n", error.c_str());
        return 2;
    }
    if (!options.quiet)
        for (const std::string& w : warnings) std::fprintf(stderr, "devsim: %s\n", w.c_str());

    LineServer server(std::move(line));
    bool opened = options.port.empty() ? server.openPty(&error) : server.openDevice(options.port, options.baud, &error);
    if (!opened) {
        std::fprintf(stderr, "devsim: %s\n", error.c_str());
        return 1;
    }
    // Owns only a file opened here. With "-" it stays null and the server gets stderr directly, so
    // stderr is not closed at the end.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> logFile(nullptr, std::fclose);
    if (options.log == "-") {
        server.setLog(stderr);
    } else if (!options.log.empty()) {
        logFile.reset(std::fopen(options.log.c_str(), "w"));
        if (!logFile) {
            std::fprintf(stderr, "devsim: cannot write %s\n", options.log.c_str());
            return 1;
        }
        server.setLog(logFile.get());
    }
    std::error_code ec;
    if (!options.link.empty() && options.port.empty()) {
        // Only a symbolic link is replaced. If a regular file or a folder has that name, it is
        // kept, create_symlink fails and the program exits with 1.
        if (std::filesystem::is_symlink(options.link, ec)) std::filesystem::remove(options.link, ec);
        std::filesystem::create_symlink(server.path(), options.link, ec);
        if (ec) {
            std::fprintf(stderr, "devsim: cannot link %s: %s\n", options.link.c_str(), ec.message().c_str());
            return 1;
        }
    }

    // Ready for a stop before anyone learns where to find the line.
    gServer = &server;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", server.path().c_str());
    // When standard output is a pipe it is buffered, and run() blocks from here on; without the
    // flush a script waiting for the path would not get it.
    std::fflush(stdout);
    server.run();
    gServer = nullptr;
    if (!options.link.empty() && options.port.empty() && std::filesystem::is_symlink(options.link, ec))
        std::filesystem::remove(options.link, ec);
    return 0;
}
