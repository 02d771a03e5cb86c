// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/devsim/faults.h"

#include <charconv>
#include <utility>

namespace lc::devsim {
namespace {

// Reads the text form of a fault and decides which requests a fault applies to. parseFault takes
// the text apart from the right, first the target, then the count, then the argument, and looks up
// what is left as the fault's name. Parts left out keep the defaults of Fault. DeviceLine uses the
// same target matching to choose faults and to count received requests.
bool toInt(std::string_view text, int* value) {
    if (text.empty()) return false;
    // The number must fill the whole text: "12x", "+3" and values too large for an int fail.
    // Negative ones fail too, which keeps -1 free for its special meanings.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size() && *value >= 0;
}

// A fault kind can be named in text only if it has an entry here.
constexpr std::pair<std::string_view, FaultKind> kKinds[] = {
    {"drop", FaultKind::drop},
    {"truncate", FaultKind::truncate},
    {"corrupt", FaultKind::corrupt},
    {"late", FaultKind::late},
    {"stall", FaultKind::stall},
    {"busy", FaultKind::busy},
    {"refuse", FaultKind::refuse},
    {"wrong-fab", FaultKind::wrongFab},
    {"bad-length", FaultKind::badLength},
    {"overlong", FaultKind::overlong},
    {"garbage", FaultKind::garbage},
    {"no-echo", FaultKind::noEcho},
    {"extra-byte", FaultKind::extraByte},
    {"short-data", FaultKind::shortData},
    {"flip", FaultKind::flip},
};

bool parseTarget(std::string_view text, FaultTarget* target) {
    std::string_view name = text.substr(0, text.find('='));
    std::string_view code = name.size() < text.size() ? text.substr(name.size() + 1) : std::string_view{};
    using K = FaultTarget::Kind;
    if (name == "any")
        target->kind = K::any;
    else if (name == "poll")
        target->kind = K::poll;
    else if (name == "activate")
        target->kind = K::activate;
    else if (name == "service")
        target->kind = K::service;
    else if (name == "read")
        target->kind = K::read;
    else if (name == "write")
        target->kind = K::write;
    else
        return false;
    // Tells "read", which covers all codes, from "read=", which is refused because the code after
    // the sign is absent.
    if (code.empty()) return name.size() == text.size();
    bool servicelike = target->kind == K::service || target->kind == K::read || target->kind == K::write;
    // "read=63" passes, "read=64" and "poll=3" do not.
    return servicelike && toInt(code, &target->service) && target->service < 64;
}

}  // namespace

bool FaultTarget::matches(const Request& r) const {
    using K = Kind;
    switch (kind) {
        case K::any: return true;
        case K::poll: return r.kind == Request::Kind::poll;
        case K::activate: return r.kind == Request::Kind::activate;
        case K::service:
        case K::read:
        case K::write:
            if (r.kind != Request::Kind::service) return false;
            if (kind == K::read && r.write) return false;
            if (kind == K::write && !r.write) return false;
            return service < 0 || service == r.service;
    }
    return false;
}

bool parseFault(std::string_view text, Fault* fault, std::string* error) {
    Fault f;
    std::string_view rest = text;
    // The target must go first because it may hold a '=' of its own. In "flip=3:2@read=14" this
    // leaves "flip=3:2", then the count leaves "flip=3", and the argument leaves "flip".
    if (std::size_t at = rest.find('@'); at != std::string_view::npos) {
        if (!parseTarget(rest.substr(at + 1), &f.target)) {
            *error = "unknown fault target in '" + std::string(text) + "'";
            return false;
        }
        rest = rest.substr(0, at);
    }
    if (std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        std::string_view count = rest.substr(colon + 1);
        if (count == "*") {
            f.count = -1;
        } else if (!toInt(count, &f.count)) {
            *error = "bad fault count in '" + std::string(text) + "'";
            return false;
        }
        rest = rest.substr(0, colon);
    }
    // Without an argument arg stays -1 and argOr gives the kind's default; "late=0" really means
    // 0.
    if (std::size_t eq = rest.find('='); eq != std::string_view::npos) {
        if (!toInt(rest.substr(eq + 1), &f.arg)) {
            *error = "bad fault argument in '" + std::string(text) + "'";
            return false;
        }
        rest = rest.substr(0, eq);
    }
    for (const auto& [name, kind] : kKinds) {
        if (rest == name) {
            // The caller's fault is written only here, so a failed parse leaves it unchanged.
            f.kind = kind;
            *fault = f;
            return true;
        }
    }
    *error = "unknown fault '" + std::string(rest) + "'";
    return false;
}

}  // namespace lc::devsim
