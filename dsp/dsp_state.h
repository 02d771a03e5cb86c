// SPDX-License-Identifier: GPL-3.0-or-later
// What the signal processing reads and writes: the records, the sample and
// spectrum buffers and the scalars of the evaluation. The program state
// contains it; a DSP function takes it, or one of its parts, explicitly.
#pragma once

#include "records/records.h"
#include "records/spectrum_buffers.h"
#include "dsp/analysis_scalars.h"
#include "dsp/fft.h"
#include "dsp/sample_buffers.h"

namespace lc {

struct DspState : ProgramRecords, SampleBuffers, SpectrumBuffers, AnalysisScalars {
    FftPlan fftplan;  // bit reversal and twiddles of the transform length in use
};

}  // namespace lc
