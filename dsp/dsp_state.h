// What the signal processing reads and writes: the records, the sample and
// spectrum buffers and the scalars of the evaluation. The program state
// contains it; a DSP function takes it, or one of its parts, explicitly.
#pragma once

#include "records/records.h"
#include "dsp/analysis_scalars.h"
#include "dsp/sample_buffers.h"
#include "dsp/spectrum_buffers.h"

namespace lc {

struct DspState : ProgramRecords, SampleBuffers, SpectrumBuffers, AnalysisScalars {};

}  // namespace lc
