// SPDX-License-Identifier: GPL-3.0-or-later
// Faults that the emulated line injects into its replies, for tests.
#pragma once

#include "tools/devsim/request.h"

#include <string>
#include <string_view>

namespace lc::devsim {

enum class FaultKind {
    drop,       // no reply at all (the echo still comes)
    truncate,   // the reply loses its last ARG bytes (default 1)
    corrupt,    // the reply's check byte is wrong
    late,       // the reply comes ARG ms late (default 200); a new request cancels it
    stall,      // 6 reply bytes come, the rest ARG ms later (default 200); a new request cancels it
    busy,       // a service is answered "busy" (status 0x20) and not carried out
    refuse,     // a service is answered "refused" (status 0x40) and not carried out
    wrongFab,   // the reply carries another FAB number
    badLength,  // a service reply with the length byte 252 and 252 data bytes
    overlong,   // the reply is followed by ARG more bytes (default 300)
    garbage,    // ARG bytes of noise come before the reply (default 5)
    noEcho,     // the request is not echoed
    extraByte,  // the reply gets one more byte
    shortData,  // a service reply's data lose their last byte; the frame stays sound
    flip,       // every ARG-th reply (default 1) has a data byte changed with a check byte that fits:
                // line damage the one-byte frame check cannot tell
};

struct FaultTarget {
    enum class Kind { any, poll, activate, service, read, write };
    Kind kind = Kind::any;
    int service = -1;  // with service, read, write: the service code, -1 for all

    bool matches(const Request& r) const;
};

struct Fault {
    FaultKind kind = FaultKind::drop;
    int arg = -1;   // -1: the kind's default
    int count = 1;  // replies it applies to; -1 for all
    FaultTarget target;

    int argOr(int fallback) const { return arg >= 0 ? arg : fallback; }
};

// KIND[=ARG][:COUNT][@TARGET], COUNT a number or '*', TARGET one of any,
// poll, activate, service[=CODE], read[=CODE], write[=CODE].
bool parseFault(std::string_view text, Fault* fault, std::string* error);

}  // namespace lc::devsim
