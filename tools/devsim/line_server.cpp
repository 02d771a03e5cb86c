// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/devsim/line_server.h"

#include "devbus/src/timing.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace lc::devsim {
namespace {

// A frame that stops for this long is given up byte by byte.
constexpr int kInterByteGapMs = 100;

// Parity is set after cfmakeraw, which clears it. With VMIN and VTIME at 0 a read returns at once
// with whatever has arrived. On failure errno is left for the caller's message.
bool makeRaw(int fd, speed_t speed, bool parity) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CREAD | CLOCAL;
    if (parity) tio.c_cflag |= PARENB | PARODD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

std::int64_t monotonicUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

LineServer::LineServer(DeviceLine line) : line_(std::move(line)) {
    int fds[2];
    // The pipe lets stop() wake a poll in the server thread. It does not block, so a full pipe
    // cannot hold up stop().
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
}

LineServer::~LineServer() {
    // The thread uses these descriptors, so it must have ended before they are closed.
    stop();
    for (int fd : {fd_, slaveFd_, wakeRead_, wakeWrite_})
        if (fd >= 0) ::close(fd);
}

bool LineServer::openPty(std::string* error) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return *error = errnoText("cannot create a pseudo-terminal"), false;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        *error = errnoText("cannot unlock the pseudo-terminal");
        ::close(master);
        return false;
    }
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        *error = errnoText("cannot name the pseudo-terminal");
        ::close(master);
        return false;
    }
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0 || !makeRaw(slave, B57600, false)) {
        *error = errnoText(std::string("cannot set up ") + name);
        if (slave >= 0) ::close(slave);
        ::close(master);
        return false;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    fd_ = master;
    // The slave end stays open here as well, so the master sees no hang-up when the PC program
    // closes its own end. On the error paths above both ends are closed and the members keep their
    // values.
    slaveFd_ = slave;
    path_ = name;
    return true;
}

bool LineServer::openDevice(const std::string& path, std::uint32_t baud, std::string* error) {
    // A rate other than 19200, 38400 or 115200 falls back to 57600.
    speed_t speed = baud == 19200 ? B19200 : baud == 38400 ? B38400 : baud == 115200 ? B115200 : B57600;
    // O_NONBLOCK keeps the open from waiting for a carrier, and later makes a full output buffer
    // show as EAGAIN in writeBytes.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return *error = errnoText("cannot open " + path), false;
    if (!makeRaw(fd, speed, true)) {
        *error = errnoText("cannot set up " + path);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

void LineServer::start() {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void LineServer::stop() {
    // Set before the wake-up byte is written, so that the woken thread sees it.
    stopping_ = true;
    if (wakeWrite_ >= 0) {
        char c = 1;
        (void)!::write(wakeWrite_, &c, 1);
    }
    if (thread_.joinable()) thread_.join();
}

void LineServer::setIdle(bool idle) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idle_ = idle;
    }
    idleChanged_.notify_all();
}

bool LineServer::inputPending() const {
    int n = 0;
    return fd_ >= 0 && ::ioctl(fd_, FIONREAD, &n) == 0 && n > 0;
}

bool LineServer::waitIdle(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // idle_ alone is not enough: bytes may have arrived that the thread has not woken up to
        // read. Their arrival signals nothing, so the wait below runs in slices of at most 5 ms
        // and looks again.
        if (idle_ && !inputPending()) return true;
        if (idleChanged_.wait_until(lock, std::min(deadline,
                                                   std::chrono::steady_clock::now() + std::chrono::milliseconds(5))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

namespace {
// A lag longer than this is taken for a request the server never saw as one
// (a frame cut by a pause between its bytes): the PC's time goes on.
constexpr std::int64_t kLongestLagUs = 5'000'000;
}  // namespace

// A clock in ms that stands still while the server owes an answer, so that a slow server does not
// use up the devices' time-outs. If a request is written at 1000 and answered at 1030, the clock
// shows 1000 throughout; at 1050 it shows 1020.
std::uint32_t LineServer::lineTimeMs(bool requestWritten) {
    std::lock_guard<std::mutex> lock(lagMutex_);
    const std::int64_t now = monotonicUs();
    if (requestWritten) {
        ++requestsWritten_;
        if (!lagging_) {
            lagging_ = true;
            lagSinceUs_ = now;
        }
    }
    // A server that no longer runs lags no more, nor one that lost a request.
    if (lagging_ && (stopping_ || !serving_ || now - lagSinceUs_ > kLongestLagUs)) {
        lagTotalUs_ += now - lagSinceUs_;
        lagging_ = false;
        // Evens out the counts. Otherwise a lost request would leave the answers one short, and
        // each later lag would go on after its request was answered.
        requestsAnswered_ = requestsWritten_;
    }
    const std::int64_t lag = lagTotalUs_ + (lagging_ ? now - lagSinceUs_ : 0);
    return static_cast<std::uint32_t>((now - lag) / 1000);
}

void LineServer::answered() {
    std::lock_guard<std::mutex> lock(lagMutex_);
    ++requestsAnswered_;
    // With two requests written, the first answer does not end the lag.
    if (lagging_ && requestsAnswered_ >= requestsWritten_) {
        lagTotalUs_ += monotonicUs() - lagSinceUs_;
        lagging_ = false;
    }
}

// An intended pause belongs to the emulated device, not to the server's lag, so the clock must run
// on during it.
void LineServer::pauseBegins() {
    std::lock_guard<std::mutex> lock(lagMutex_);
    if (lagging_) lagTotalUs_ += monotonicUs() - lagSinceUs_;
    lagging_ = false;
}

void LineServer::pauseEnds(bool ranOut, std::int64_t deadlineUs) {
    std::lock_guard<std::mutex> lock(lagMutex_);
    // Waking after the pause's end is the server's lag until it has answered.
    if (ranOut) {
        lagging_ = true;
        // With a deadline at 500 ms and a wake-up at 507, the 7 ms count as lag. The minimum keeps
        // the start from lying in the future.
        lagSinceUs_ = std::min(deadlineUs, monotonicUs());
    }
}

void LineServer::logLine(const char* direction, const std::string& text) {
    if (!log_) return;
    std::fprintf(log_, "%s %s\n", direction, text.c_str());
    std::fflush(log_);
}

// The server thread's loop: wait for bytes, feed the parser, serve each complete request. A
// partial frame shortens the wait to 100 ms; when that runs out one byte is dropped and the parser
// tries again from the next.
void LineServer::run() {
    if (fd_ < 0) return;
    serving_ = true;
    while (!stopping_) {
        bool partial = parser_.hasPartial();
        if (!partial && !inputPending()) setIdle(true);
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        int ready = ::poll(fds, 2, partial ? kInterByteGapMs : 200);
        if (stopping_) break;
        if (ready < 0 && errno != EINTR) break;
        if (ready == 0) {
            if (partial) parser_.dropFirstByte();
            serveRequests();
            continue;
        }
        if (fds[0].revents & POLLIN) {
            // Must come before the read. Once the read has emptied the input, waitIdle would
            // otherwise report idle while the request is still being handled.
            setIdle(false);
            std::uint8_t buffer[4096];
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) parser_.feed(buffer, static_cast<std::size_t>(n));
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Nobody has the other end open (a serial device without carrier).
            bus::waitMs(10);
        }
        serveRequests();
    }
    // Ends any lag at the next lineTimeMs call; setting idle then releases those in waitIdle.
    serving_ = false;
    setIdle(true);
}

void LineServer::serveRequests() {
    while (auto request = parser_.next()) {
        logLine("<-", request->describe());
        Response response;
        {
            // The lock covers the devices only while they answer. Sending may pause for long and
            // happens outside it. lineTimeMs takes lagMutex_ inside this lock, so code holding
            // lagMutex_ must not take mutex_.
            std::lock_guard<std::mutex> lock(mutex_);
            response = line_.respond(*request, lineTimeMs());
        }
        send(response);
        // Counts requests, not replies: silence and a reply given up halfway also settle the
        // request.
        answered();
    }
}

void LineServer::writeBytes(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
    while (from < to) {
        ssize_t n = ::write(fd_, bytes.data() + from, to - from);
        if (n > 0) {
            from += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            // A full buffer gets up to 200 ms to make room.
            if (::poll(&p, 1, 200) > 0) continue;
        }
        return;  // nobody reads: the rest is lost, as on a line without listener
    }
}

// Returns true when the whole pause has passed, false when new input or stop() ends it. The input
// stays unread for run() to pick up. An early return from poll for another reason waits only for
// the rest.
bool LineServer::pauseUnlessInterrupted(int ms) {
    pauseBegins();
    const std::int64_t deadline = monotonicUs() + std::int64_t(ms) * 1000;
    const std::uint32_t start = bus::tickMs();
    for (;;) {
        std::uint32_t elapsed = bus::tickMs() - start;
        if (elapsed >= std::uint32_t(ms)) {
            pauseEnds(true, deadline);
            return true;
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, ms - static_cast<int>(elapsed)) > 0) {
            if (stopping_ || (fds[0].revents & POLLIN)) {
                pauseEnds(false, deadline);
                return false;
            }
        }
    }
}

void LineServer::send(const Response& r) {
    std::vector<std::uint8_t> all = r.echo;
    if (r.delayMs == 0 && r.stallMs == 0) {
        all.insert(all.end(), r.reply.begin(), r.reply.end());
        writeBytes(all, 0, all.size());
        if (!r.reply.empty()) logLine("->", hexBytes(r.reply.data(), r.reply.size()));
        return;
    }
    // The echo is not held back by a late or stalled reply.
    writeBytes(all, 0, all.size());
    if (r.delayMs > 0 && !pauseUnlessInterrupted(r.delayMs)) {
        logLine("--", "late reply given up: the PC sent again");
        return;
    }
    // Without a stall the whole reply goes out here. With stallAfter 6 and a reply of 10 bytes, 6
    // go now and 4 after the pause. A delay and a stall of 200 ms each add up to 400.
    std::size_t split = r.stallMs > 0 ? r.stallAfter : r.reply.size();
    writeBytes(r.reply, 0, split);
    if (r.stallMs > 0) {
        if (!pauseUnlessInterrupted(r.stallMs)) {
            logLine("--", "rest of the reply given up: the PC sent again");
            return;
        }
        writeBytes(r.reply, split, r.reply.size());
    }
    logLine("->", hexBytes(r.reply.data(), r.reply.size()));
}

}  // namespace lc::devsim
