#include "dsp/array_search.h"

namespace lc {

namespace {

template <typename T, typename Better>
float extremum(int32_t ianfang, int32_t iende, int32_t& iadr, const T* values, Better better) {
    T best = values[ianfang];
    int32_t at = 0;
    for (int32_t i = ianfang + 1; i < iende; ++i) {
        if (better(values[i], best)) {
            best = values[i];
            at = i - ianfang;
        }
    }
    iadr = at;
    return static_cast<float>(best);
}

}  // namespace

float fmaxarray(uint8_t ucintfloat, int32_t ianfang, int32_t iende, int32_t& imaxadr,
                const int32_t* ifunction, const float* ffunction) {
    // Strictly larger only: among equal maxima the first one stays.
    auto larger = [](auto a, auto b) { return a > b; };
    return ucintfloat == 0 ? extremum(ianfang, iende, imaxadr, ifunction, larger)
                           : extremum(ianfang, iende, imaxadr, ffunction, larger);
}

float fminarray(uint8_t ucintfloat, int32_t ianfang, int32_t iende, int32_t& iminadr,
                const int32_t* ifunction, const float* ffunction) {
    auto smaller = [](auto a, auto b) { return a < b; };
    return ucintfloat == 0 ? extremum(ianfang, iende, iminadr, ifunction, smaller)
                           : extremum(ianfang, iende, iminadr, ffunction, smaller);
}

}  // namespace lc
