// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_port.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace lc {
namespace {

// Runs a terminal device as a raw, locked, non-blocking serial port. SerialPort::open takes the
// descriptor with its lock, applies the settings and stores it in fd_ only once they are in place;
// until then the other operations see a closed port. The driver's error total at that moment is
// kept in lineErrorCount_, and queryStatus compares later totals with it. Waiting is left to poll,
// in write and waitReadable.
speed_t speedOf(std::uint32_t baud) {
    switch (baud) {
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        // B0 stands for an unsupported rate. As a line speed it means hang up, so open has to
        // reject it before it reaches the settings.
        default: return B0;
    }
}

int openExclusive(const std::string& path, int mode) {
    int fd = ::open(path.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // No sharing: a port held by another program (that locks it as we do) is
    // not available.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// Pseudo-terminals have no parity and clear it; when the settings are
// already in place apart from that, setting them again is refused with
// EINVAL. Such a port is set up all the same.
bool onlyParityMissing(int fd, const termios& wanted) {
    int saved = errno;
    termios now{};
    if (::tcgetattr(fd, &now) != 0) return false;
    const tcflag_t parity = PARENB | PARODD;
    // The parity bits are masked out on both sides, so a port that dropped only PARENB or PARODD
    // counts as set up, while a difference in another flag or in the speed does not.
    bool same = (now.c_cflag & ~parity) == (wanted.c_cflag & ~parity) && now.c_iflag == wanted.c_iflag &&
                now.c_oflag == wanted.c_oflag && now.c_lflag == wanted.c_lflag &&
                ::cfgetispeed(&now) == ::cfgetispeed(&wanted) && ::cfgetospeed(&now) == ::cfgetospeed(&wanted);
    // The caller still reports the errno of tcsetattr, so the calls made here must not leave their
    // own.
    errno = saved;
    return same;
}

}  // namespace

SerialPort::~SerialPort() { close(); }

bool SerialPort::supportsBaudRate(std::uint32_t baud) { return speedOf(baud) != B0; }

bool SerialPort::exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool SerialPort::probe(const std::string& path) {
    int fd = openExclusive(path, O_RDONLY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

SerialPort::OpenResult SerialPort::open(const std::string& path, std::uint32_t baud, int* systemError) {
    auto failWith = [&](OpenResult result, int fd) {
        // Copied before the close, which may change errno.
        if (systemError) *systemError = errno;
        if (fd >= 0) ::close(fd);
        return result;
    };
    // An open port is never replaced: a second open fails with EBUSY and leaves fd_ as it was.
    if (isOpen()) {
        errno = EBUSY;
        return failWith(OpenResult::notAvailable, -1);
    }
    int fd = openExclusive(path, O_RDWR);
    if (fd < 0) return failWith(OpenResult::notAvailable, -1);

    // The driver's queues have a fixed size here; nothing to set.
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return failWith(OpenResult::cannotRead, fd);
    speed_t speed = speedOf(baud);
    if (speed == B0) {
        errno = EINVAL;
        return failWith(OpenResult::cannotRead, fd);
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | CSTOPB | CRTSCTS);
    // PARENB with PARODD means odd parity. CLOCAL ignores the modem control lines, so a missing
    // carrier does not matter.
    tio.c_cflag |= CS8 | PARENB | PARODD | CREAD | CLOCAL;
    tio.c_iflag &= ~(IGNPAR | PARMRK | IXON | IXOFF | IXANY | IGNBRK | BRKINT);
    // With IGNPAR and PARMRK cleared, a byte with a parity error is read as a zero byte, which the
    // data alone cannot tell from a real one; the error counters show it.
    tio.c_iflag |= INPCK;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0 && !onlyParityMissing(fd, tio))
        return failWith(OpenResult::cannotApply, fd);

    // RTS off; DTR stays as it is. Pseudo-terminals have no modem lines.
    int rts = TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIC, &rts);

    fd_ = fd;
    // Errors counted before this open must not be reported as new. Without counters the baseline
    // stays 0.
    lineErrorCount_ = 0;
    readErrorCount(&lineErrorCount_);
    return OpenResult::ok;
}

bool SerialPort::close() {
    if (fd_ < 0) return true;
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool SerialPort::purge() { return isOpen() && ::tcflush(fd_, TCIOFLUSH) == 0; }

bool SerialPort::write(const std::uint8_t* data, std::size_t size, int timeoutMs) {
    if (!isOpen()) return false;
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole buffer. Progress does not extend it, and it is looked at only
    // when the driver takes nothing.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

bool SerialPort::readErrorCount(std::uint64_t* count) const {
    serial_icounter_struct ic{};
    if (::ioctl(fd_, TIOCGICOUNT, &ic) != 0) return false;
    *count = std::uint64_t(unsigned(ic.parity)) + unsigned(ic.frame) + unsigned(ic.overrun) + unsigned(ic.buf_overrun);
    return true;
}

bool SerialPort::queryStatus(std::size_t* waiting, bool* lineErrors) {
    *waiting = 0;
    *lineErrors = false;
    if (!isOpen()) return false;
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return false;
    *waiting = static_cast<std::size_t>(n);
    std::uint64_t count = 0;
    // With a baseline of 3, a total of 5 reports errors and becomes the new baseline, so the next
    // query reports none unless the total has moved again.
    if (readErrorCount(&count)) {
        *lineErrors = count != lineErrorCount_;
        lineErrorCount_ = count;
    }
    return true;
}

long SerialPort::read(std::uint8_t* data, std::size_t size) {
    if (!isOpen()) return -1;
    if (size == 0) return 0;
    for (;;) {
        ssize_t n = ::read(fd_, data, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        // An empty queue can show up as a read of 0 bytes or as EAGAIN; both give 0 here.
        if (errno == EAGAIN) return 0;
        return -1;
    }
}

void SerialPort::waitReadable(int timeoutMs) const {
    if (!isOpen() || timeoutMs <= 0) return;
    // The result of poll is dropped. A signal or a hangup can end the wait early, so the caller
    // has to look for bytes itself.
    pollfd p{fd_, POLLIN, 0};
    ::poll(&p, 1, timeoutMs);
}

}  // namespace lc
