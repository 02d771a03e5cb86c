// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the signal-processing engine and the summary the targets are
// read from: our FFT (the fastest path on this processor, and the AVX2 path
// beside it) against FFTW's single-precision in-place complex transform
// (FFTW_MEASURE, and FFTW_PATIENT beside it), the FFT's RMS error at 131072 points, one pass
// and one evaluation of both curves in units of one FFT, the frequency
// analysis, allocations inside a pass or an evaluation, and buffer memory.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/program_state.h"
#include "records/spectrum_buffers.h"
#include "acq/measurement_setup.h"
#include "dsp/correlation.h"
#include "dsp/fft.h"
#include "dsp/frequency_analysis.h"
#include "dsp/spectra.h"
#include "records/curve_slots.h"

#if LC_BENCH_WITH_FFTW
#include <fftw3.h>
#endif

// --- Allocation counter (this program only) ---------------------------------
namespace {
// Times the transforms, passes and evaluations of the engine with Google Benchmark and turns the
// times into a summary with targets. registerAll gives each benchmark a name and its lengths,
// Collector keeps the smallest processor time under that name, and printSummary looks the times up
// again by the same names. Rounding error, allocations and buffer memory are measured by the
// summary itself, after the timed runs. The allocation figures come from this counter, which the
// replaced operator new raises and allocationsIn reads before and after a call.
std::atomic<long> allocations{0};
}
// Counts what goes through plain new, which includes vectors with the standard allocator; direct
// malloc calls and over-aligned new do not pass here. A size of 0 is raised to 1 because malloc(0)
// may return null, which would be taken for a lack of memory.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both forms must release with free, since the replaced new takes its memory from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace lc {
namespace {

const std::vector<uint32_t> kFftLengths = {256, 4096, 8192, 16384, 32768, 65536, 131072};
// Each length here must also be in kFftLengths, because the summary divides by the FFT time of the
// same length.
const std::vector<uint32_t> kEngineLengths = {4096, 8192, 16384, 32768, 65536, 131072};

std::vector<float> randomFloats(std::size_t n, uint32_t seed) {
    // The generator is seeded by the caller, so repeated runs of a benchmark work on the same
    // input.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (auto& x : v) x = dist(gen);
    return v;
}

// A measurement state at n points with a delayed noise scenario acquired.
std::unique_ptr<ProgramState> measurementState(uint32_t n) {
    auto st = std::make_unique<ProgramState>();
    TParameterStruct& pa = st->palaS;
    pa.uiberechpkte = n;
    uibereseg(pa);
    pa.frechfreq = 4000.0f;
    // With n = 4096 the frequency step is 4000 / 4096 = 0.977 Hz and the time step 1 / 4000 s =
    // 0.25 ms.
    pa.ffreqinc = pa.frechfreq / float(n);
    pa.fzeitinc = 1.0f / pa.frechfreq;
    pa.fverstgelb = pa.fverstgruen = 1.0f;
    pa.ucsteuer[steuer::kSectionCount] = 0;
    pa.flaenge[0][0][0] = 150.0f;
    pa.fvschall[0][0][0] = 1260.0f;
    paralv(pa);
    pa.iculispec = 0;
    pa.icurespec = int32_t(n / 2);
    pa.istauchkkf = pa.izoomkkf = pa.istauchspec = pa.izoomspec = 1;
    pa.iendekkf = pa.iendespec = int32_t(n / 2);
    pa.imitwertlauf = 16;
    st->scrachsStruct.ixpix = 1920;
    // There is no window to lay the curves out, so each record gets the same fixed rectangle,
    // whatever the length n.
    for (const CurveSlot& slot : kCurveSlots) {
        TKurvenStruct& k = (*st).*slot.curve;
        k.ixl = 0, k.ixr = 800, k.iyt = 0, k.iyb = 200;
        k.ixanf = 2, k.ixend = 796, k.iynul = 100;
    }
    // Comes before the loop that writes ikanal1 and ikanal2 by index, which does not grow them.
    arrayspei(*st, pa);
    st->fftplan.prepare(n);
    std::mt19937 gen(5);
    std::normal_distribution<double> noise(0.0, 300.0);
    // The 200 extra samples leave room for the offsets below: the indices run from 100 - 37 = 63
    // up to uieinlese + 99.
    std::vector<double> source(pa.uieinlese + 200);
    for (auto& x : source) x = noise(gen);
    for (uint32_t i = 0; i < pa.uieinlese; ++i) {
        // Both channels share the source, and each adds noise of its own with a deviation of 0.3 *
        // 300 = 90. Channel 2 at i + 37 holds the source sample that channel 1 has at i, a delay
        // of 37 * 0.25 ms = 9.25 ms.
        st->ikanal1[i] = int32_t(source[100 + i] + noise(gen) * 0.3);
        st->ikanal2[i] = int32_t(source[100 + i - 37] + noise(gen) * 0.3);
    }
    // Passes are run here so that benchmarks which only evaluate have the results of passes to
    // work on.
    for (int p = 0; p < 4; ++p) {
        datwan(*st, pa);
        fftloop(*st, pa);
    }
    return st;
}

// The copy of the input that every transform benchmark makes first; the
// summary subtracts it.
void BM_Copy(benchmark::State& state) {
    const auto n = uint32_t(state.range(0));
    const auto re0 = randomFloats(n, 1), im0 = randomFloats(n, 2);
    std::vector<float> re(n), im(n);
    for (auto _ : state) {
        // Must stay the same amount of copying as in the transform benchmarks, two arrays of n
        // floats (32768 bytes at n = 4096), or the subtraction in the summary is off.
        std::memcpy(re.data(), re0.data(), n * sizeof(float));
        std::memcpy(im.data(), im0.data(), n * sizeof(float));
        // Without these barriers the compiler could drop the copies, as nothing reads their
        // result.
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
        benchmark::ClobberMemory();
    }
}

enum class FftPath { Fastest, Avx2, Scalar };

void ourFft(benchmark::State& state, FftPath path) {
    const auto n = uint32_t(state.range(0));
    const auto re0 = randomFloats(n, 1), im0 = randomFloats(n, 2);
    // In buffers placed as the engine's transform buffers are.
    SpectrumBuffers placed;
    placed.freal1.resize(n);
    placed.freal2.resize(n);
    auto& re = placed.freal1;
    auto& im = placed.freal2;
    FftPlan plan;
    // Prepared outside the timed loop, so the set-up of the plan is not part of the transform
    // time.
    plan.prepare(n);
    for (auto _ : state) {
        // The transform works in place, so the input is restored for each iteration; otherwise it
        // would run on its own output.
        std::memcpy(re.data(), re0.data(), n * sizeof(float));
        std::memcpy(im.data(), im0.data(), n * sizeof(float));
        switch (path) {
            case FftPath::Fastest: plan.transform(false, re.data(), im.data()); break;
            case FftPath::Avx2: plan.transformAvx2(false, re.data(), im.data()); break;
            case FftPath::Scalar: plan.transformScalar(false, re.data(), im.data()); break;
        }
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
}
void BM_Fft(benchmark::State& state) { ourFft(state, FftPath::Fastest); }
void BM_FftAvx2(benchmark::State& state) { ourFft(state, FftPath::Avx2); }
void BM_FftScalar(benchmark::State& state) { ourFft(state, FftPath::Scalar); }

#if LC_BENCH_WITH_FFTW
void fftwRun(benchmark::State& state, unsigned flags) {
    const auto n = uint32_t(state.range(0));
    const auto re0 = randomFloats(n, 1), im0 = randomFloats(n, 2);
    // Memory from fftwf_malloc is aligned for FFTW's vector code and has to be released with
    // fftwf_free, as at the end of this function.
    auto* data = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    auto* pristine = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    // Planned once per length and kind, on the first repetition: a plan
    // measured again under other load on the machine could come out
    // another. The plan runs on each repetition's arrays (aligned alike).
    static std::map<std::pair<uint32_t, unsigned>, fftwf_plan> plans;
    // The lookup inserts a null plan the first time, and the reference lets the next line store
    // the new plan in the map. The flags are part of the key, so the measured and the patient plan
    // of one length stay apart.
    fftwf_plan& plan = plans[{n, flags}];
    // Planning with these flags overwrites the array, so no input is put into data before it.
    // FFTW_BACKWARD has the positive exponent, the sign that the reference in rmsError uses for
    // our forward transform.
    if (!plan) plan = fftwf_plan_dft_1d(int(n), data, data, FFTW_BACKWARD, flags);
    for (uint32_t i = 0; i < n; ++i) pristine[i][0] = re0[i], pristine[i][1] = im0[i];
    for (auto _ : state) {
        // The same amount of copying as ours: two arrays' worth.
        std::memcpy(data, pristine, sizeof(fftwf_complex) * n);
        // A plan may run on other arrays only if they are aligned like the planned ones and also
        // used in place; both hold here.
        fftwf_execute_dft(plan, data, data);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    fftwf_free(data);
    fftwf_free(pristine);
}
void BM_Fftw(benchmark::State& state) { fftwRun(state, FFTW_MEASURE); }
void BM_FftwPatient(benchmark::State& state) { fftwRun(state, FFTW_PATIENT); }
#endif

void BM_Pass(benchmark::State& state) {
    auto st = measurementState(uint32_t(state.range(0)));
    for (auto _ : state) {
        // Nothing is restored between iterations: each pass goes on from the state the one before
        // it left.
        datwan(*st, st->palaS);
        fftloop(*st, st->palaS);
        benchmark::ClobberMemory();
    }
}

void BM_KkfberechBoth(benchmark::State& state) {
    auto st = measurementState(uint32_t(state.range(0)));
    // Both flags are set so that the evaluation covers both curves, the case the summary's target
    // is given for.
    st->palaS.ucsteuer[steuer::kShowCorrelation] = st->palaS.ucsteuer[steuer::kShowTop] = 1;
    for (auto _ : state) {
        kkfberech(*st, st->palaS, st->erlaS);
        benchmark::ClobberMemory();
    }
}

void BM_Autmatfreqan(benchmark::State& state) {
    auto st = measurementState(uint32_t(state.range(0)));
    st->palaS.ucsteuer[steuer::kShowCorrelation] = st->palaS.ucsteuer[steuer::kShowTop] = 1;
    // Copies of the starting state. Each iteration puts them back, so that no analysis starts from
    // what the previous one left.
    const TParameterStruct pa = st->palaS;
    const TErgebnisStruct er = st->erlaS;
    for (auto _ : state) {
        state.PauseTiming();
        st->palaS = pa;
        st->erlaS = er;
        // The sizeof relies on fbewertkkfopt being an array inside the state; with a pointer only
        // a few bytes would be cleared.
        std::memset(st->fbewertkkfopt, 0, sizeof st->fbewertkkfopt);
        state.ResumeTiming();
        autmatfreqan(*st, true);
        benchmark::ClobberMemory();
    }
}

void registerAll() {
    auto each = [](benchmark::internal::Benchmark* b, const std::vector<uint32_t>& lengths) {
        // Each argument becomes part of the name, as in "Fft/4096", and the summary puts the same
        // string together. A benchmark renamed or registered with other lengths would show up
        // there as nan.
        for (uint32_t n : lengths) b->Arg(n);
        // The collected times are in this unit, and the summary prints them as microseconds
        // without converting.
        b->Unit(benchmark::kMicrosecond);
    };
    each(benchmark::RegisterBenchmark("Copy", BM_Copy), kFftLengths);
    each(benchmark::RegisterBenchmark("Fft", BM_Fft), kFftLengths);
    each(benchmark::RegisterBenchmark("FftAvx2", BM_FftAvx2), kFftLengths);
    each(benchmark::RegisterBenchmark("FftScalar", BM_FftScalar), kFftLengths);
#if LC_BENCH_WITH_FFTW
    each(benchmark::RegisterBenchmark("Fftw", BM_Fftw), kFftLengths);
    each(benchmark::RegisterBenchmark("FftwPatient", BM_FftwPatient), kFftLengths);
#endif
    each(benchmark::RegisterBenchmark("Pass", BM_Pass), kEngineLengths);
    each(benchmark::RegisterBenchmark("KkfberechBoth", BM_KkfberechBoth), kEngineLengths);
    each(benchmark::RegisterBenchmark("Autmatfreqan", BM_Autmatfreqan), kEngineLengths);
}

// Keeps every benchmark's time per iteration (µs) by name, e.g. "Fft/4096",
// the smallest over repetitions: other load on the machine only ever adds.
// The time is the processor time of the (single) benchmark thread: on a
// machine whose other work takes turns on the same core, the wall time
// also counts the turns of the others.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions the library also reports aggregates such as mean and deviation,
            // which must not compete for the smallest time.
            if (r.run_type != Run::RT_Iteration) continue;
            std::string name = r.benchmark_name();
            // Cuts "Fft/4096/repeats:5" down to "Fft/4096", the key that printSummary asks for.
            if (const auto cut = name.find("/repeats:"); cut != std::string::npos) name.resize(cut);
            const double t = r.GetAdjustedCPUTime();
            const auto it = times.find(name);
            if (it == times.end() || t < it->second) times[name] = t;
        }
        // Still hands the runs to the base class, which prints the usual console table.
        ConsoleReporter::ReportRuns(runs);
    }
    double get(const std::string& name) const {
        const auto it = times.find(name);
        // NAN stands for a benchmark that did not run, for example one filtered out or FFTW not
        // built in. It carries through the arithmetic and is printed as nan.
        return it == times.end() ? NAN : it->second;
    }
    std::map<std::string, double> times;
};

// Relative RMS error of our forward transform against a double reference.
double rmsError(uint32_t n, bool vector) {
    using C = std::complex<double>;
    auto re = randomFloats(n, 3), im = randomFloats(n, 4);
    std::vector<C> x(n);
    // Floats widen to double exactly, so the reference starts from the very same input and the
    // difference comes from the transforms alone.
    for (uint32_t i = 0; i < n; ++i) x[i] = C(re[i], im[i]);
    // Puts the input into bit-reversed order, with j counting in reversed bits; n must be a power
    // of two. For n = 8, i = 1 gives j = 4 and the two are swapped; at i = 4, j is 1 and the test
    // i < j keeps them from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    // One round for each doubling of the length, 17 for n = 131072, each joining pairs of
    // half-length transforms.
    for (std::size_t len = 2; len <= n; len <<= 1)
        for (std::size_t s = 0; s < n; s += len)
            for (std::size_t k = 0; k < len / 2; ++k) {
                // The factor is computed afresh for each k instead of by repeated multiplication,
                // so its rounding errors do not add up.
                const C t = std::polar(1.0, 2.0 * std::numbers::pi * double(k) / double(len)) * x[s + k + len / 2];
                // The upper element is written first, because it needs x[s + k] before the next
                // line changes it.
                x[s + k + len / 2] = x[s + k] - t;
                x[s + k] += t;
            }
    FftPlan plan;
    plan.prepare(n);
    if (vector)
        plan.transform(false, re.data(), im.data());
    else
        plan.transformScalar(false, re.data(), im.data());
    double err = 0, ref = 0;
    for (uint32_t k = 0; k < n; ++k) {
        // Compares entry by entry, so another output order or scale in the engine's transform
        // would count as error too.
        err += std::norm(x[k] - C(re[k], im[k]));
        ref += std::norm(x[k]);
    }
    return std::sqrt(err / ref);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture and get the state as an
// argument.
long allocationsIn(void (*work)(ProgramState&), ProgramState& st) {
    work(st);  // warm: the first call may prepare what the set-up did not
    const long before = allocations.load();
    work(st);
    return allocations.load() - before;
}

std::size_t bufferBytes(const ProgramState& st) {
    std::size_t bytes = 0;
    // Capacity is counted rather than size, as it is the memory really held. The lists are kept by
    // hand: a buffer added to ProgramState has to be added here or the total comes out too low.
    for (const auto* v : {&st.ikanal1, &st.ikanal2, &st.ikanal3, &st.ikanal4, &st.ikurve, &st.ikor, &st.ikortop,
                          &st.ispec1, &st.ispec2, &st.ispec12real, &st.ispec12imag, &st.ispec12betrag, &st.ikohaerenz})
        bytes += v->capacity() * sizeof(int32_t);
    for (const auto* v : {&st.freal1, &st.freal2}) bytes += v->capacity() * sizeof(float);
    for (const auto* v : {&st.fspec1, &st.fspec2, &st.fspec12real, &st.fspec12imag, &st.fspec12betrag, &st.fkohaerenz,
                          &st.fkor, &st.fkortop})
        bytes += v->capacity() * sizeof(float);
    return bytes + st.ADValues.capacity() * sizeof(uint16_t) + st.fftplan.memoryBytes();
}

void printSummary(const Collector& c) {
    auto fftTime = [&](const char* which, uint32_t n) {
        // If "Fft/4096" took 12 and "Copy/4096" took 2, the transform counts as 10 microseconds.
        return c.get(std::string(which) + "/" + std::to_string(n)) - c.get("Copy/" + std::to_string(n));
    };
    std::printf("\nFFT (input copy subtracted), microseconds, best of the repetitions; vector path %s\n",
                FftPlan::avx512Available() ? "AVX-512"
                : FftPlan::avx2Available() ? "AVX2"
                                           : "not available");
    std::printf("%8s %12s %12s %12s %12s %10s %8s %14s %14s\n", "N", "ours", "ours AVX2", "ours scalar", "FFTW",
                "ours/FFTW", "target", "FFTW patient", "ours/patient");
    for (uint32_t n : kFftLengths) {
        const double ours = fftTime("Fft", n), avx2 = fftTime("FftAvx2", n), scalar = fftTime("FftScalar", n);
        const double fftw = fftTime("Fftw", n), patient = fftTime("FftwPatient", n);
        // The target applies from 4096 points, so the row for 256 shows a dash. Targets are only
        // printed; missing one does not change the exit code.
        std::printf("%8u %12.2f %12.2f %12.2f %12.2f %10.2f %8s %14.2f %14.2f\n", n, ours, avx2, scalar, fftw,
                    ours / fftw, n >= 4096 ? "<= 1.00" : "-", patient, ours / patient);
    }
    std::printf("(FFTW: FFTW_MEASURE, the yardstick; FFTW patient: FFTW_PATIENT, printed beside it)\n");
    std::printf("\nRMS error against a double reference at N = 131072: %.2e (vector), %.2e (scalar); target < 2e-6\n",
                rmsError(131072, true), rmsError(131072, false));

    std::printf("\nIn units of one FFT of the same length\n");
    std::printf("%8s %14s %8s %18s %8s %18s\n", "N", "pass", "target", "kkfberech (both)", "target",
                "autmatfreqan (us)");
    for (uint32_t n : kEngineLengths) {
        const std::string s = std::string("/").append(std::to_string(n));
        const double one = fftTime("Fft", n);
        // No copy time is taken off the pass or the evaluation, since they make no input copy of
        // that kind. A pass of 15 beside an FFT of 10 gives 1.50, while autmatfreqan stays in
        // microseconds.
        std::printf("%8u %14.2f %8s %18.2f %8s %18.0f\n", n, c.get("Pass" + s) / one, "<= 1.5",
                    c.get("KkfberechBoth" + s) / one, "<= 2.5", c.get("Autmatfreqan" + s));
    }

    // A fresh state at the largest length of the lists. It is built before the counter is read, so
    // its own allocations are not in the result.
    auto st = measurementState(131072);
    st->palaS.ucsteuer[steuer::kShowCorrelation] = st->palaS.ucsteuer[steuer::kShowTop] = 1;
    const long inPass = allocationsIn(
        [](ProgramState& s) {
            datwan(s, s.palaS);
            fftloop(s, s.palaS);
        },
        *st);
    const long inEvaluation = allocationsIn([](ProgramState& s) { kkfberech(s, s.palaS, s.erlaS); }, *st);
    std::printf("\nAllocations inside a pass: %ld, inside an evaluation of both curves: %ld (target 0)\n", inPass,
                inEvaluation);
    // Read after the pass and the evaluation, so buffers that grew during them are included.
    std::printf("Buffers and FFT tables at N = 131072: %.2f MB (target < 16 MB)\n",
                double(bufferBytes(*st)) / (1024.0 * 1024.0));
}

}  // namespace
}  // namespace lc

int main(int argc, char** argv) {
    // Takes the library's own options out of the arguments and has to come before the benchmarks
    // run.
    benchmark::Initialize(&argc, argv);
    lc::registerAll();
    lc::Collector collector;
    // Passing the collector makes it the console reporter, which fills its times; the summary can
    // only follow after this call.
    benchmark::RunSpecifiedBenchmarks(&collector);
    lc::printSummary(collector);
    benchmark::Shutdown();
    return 0;
}
