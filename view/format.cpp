// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lc {
namespace {

void copyTo(const std::string& text, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Fixed-point form with `decimals` decimals and the trailing zeros (and a
// bare point) removed.
std::string fixedWithoutTrailingZeros(float v, int decimals) {
    const int len = std::snprintf(nullptr, 0, "%.*f", decimals, double(v));
    std::string text(static_cast<std::size_t>(len), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, double(v));
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::tm localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    return now;
}

}  // namespace

std::string zahltoasc(uint8_t ucnachkomma, float fzahl) {
    const int n = ucnachkomma;
    // The scale is built up in float from 0.1, as the stored results were
    // always formatted that way.
    float f = 0.1f;
    for (int i = 0; i <= n; ++i) f *= 10.0f;
    const double d = double(fzahl) * double(f);
    double r = std::floor(d);
    if (d - r >= 0.5) r += 1.0;  // halves round towards plus infinity, also below zero
    float v = static_cast<float>(r / double(f));
    if (v == 0.0f) v = 0.0f;  // a rounded-away sign would show as "-0"

    // Shortest form with n + 5 significant digits, as the C library's gcvt
    // writes it (which caps the digits at 17).
    const int digits = std::min(n + 5, 17);
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, double(v));
    // The exponent form appears for values too large for that many digits;
    // cutting it after the point would leave a wrong number, so such values
    // are written in full.
    if (std::strchr(text, 'e') != nullptr) return fixedWithoutTrailingZeros(v, n);

    std::string out(text);
    const std::size_t point = out.find('.');
    if (point != std::string::npos) out.resize(n == 0 ? point : std::min(out.size(), point + 1 + n));
    return out;
}

void zahltoasc(uint8_t ucnachkomma, float fzahl, char* buffer, std::size_t size) {
    copyTo(zahltoasc(ucnachkomma, fzahl), buffer, size);
}

std::string zeittoasci(const tzeit& tim1) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(tim1.istd), int(tim1.imin), int(tim1.isec));
    return text;
}

void zeittoasci(const tzeit& tim1, char* text, std::size_t size) { copyTo(zeittoasci(tim1), text, size); }

std::string datumtoasci(const date& d) {
    char text[48];
    std::snprintf(text, sizeof text, "%d. %d. %d", int(d.da_day), int(d.da_mon), int(d.da_year));
    return text;
}

void datumtoasci(const date& d, char* text, std::size_t size) { copyTo(datumtoasci(d), text, size); }

float minmax(float fmin, float f1, float fmax) {
    if (std::isnan(f1) || f1 < fmin) return fmin;
    if (f1 > fmax) return fmax;
    return f1;
}

void zeit(tzeit& tim, const std::tm& now) {
    tim.istd = now.tm_hour;
    tim.imin = now.tm_min;
    tim.isec = now.tm_sec;
    tim.fsec = float(tim.isec + 60 * tim.imin + 3600 * tim.istd);
}

void getdate(date& d, const std::tm& now) {
    d.da_year = now.tm_year + 1900;
    d.da_mon = static_cast<uint8_t>(now.tm_mon + 1);
    d.da_day = static_cast<uint8_t>(now.tm_mday);
}

void zeit(tzeit& tim) { zeit(tim, localNow()); }
void getdate(date& d) { getdate(d, localNow()); }

}  // namespace lc
