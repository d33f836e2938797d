// Envelope detection of the model extraction on large volumes.
#include "Model/Automaton/totalvolume.h"
#include "Model/ModelExtraction/envelopedetector.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <boost/shared_ptr.hpp>

#include <vector>

using Model::Automaton::TotalVolume;
using Model::ModelExtraction::EnvelopeDetector;

namespace {

using BenchSupport::makeVolume;

const int Si = 1;
const int Al = 4;

// 256 × 256 × 128: a silicon substrate below z = 40 with a support wall at
// x < 32 up to z = 80, and 32 released aluminium beams (4 wide, 4 thick, at
// a pitch of 8 along y) from the wall out to x = 224 at z 60..63.
boost::shared_ptr<TotalVolume> cantileverArray()
{
    return makeVolume(256, 256, 128, [](unsigned x, unsigned y, unsigned z) {
        if (z < 40 || (x < 32 && z < 80))
            return Si;
        const bool beam = x < 224 && y % 8 >= 2 && y % 8 < 6 && z >= 60 && z < 64;
        return beam ? Al : 0;
    });
}

// 256 × 256 × 128: silicon up to a height that rises one cell every two
// cells along x.
boost::shared_ptr<TotalVolume> staircase()
{
    return makeVolume(256, 256, 128, [](unsigned x, unsigned, unsigned z) { return z < x / 2 ? Si : 0; });
}

// 128 × 128 × 64: silicon up to (x + y) / 4, steps along both x and y, so
// that every x, y and z is a plane and the grid has a box per cell.
boost::shared_ptr<TotalVolume> diagonalStaircase()
{
    return makeVolume(128, 128, 64, [](unsigned x, unsigned y, unsigned z) { return z < (x + y) / 4 ? Si : 0; });
}

void detect(benchmark::State &state, boost::shared_ptr<TotalVolume> (*make)())
{
    const auto volume = make();
    size_t envelopes = 0;
    for (auto _ : state) {
        EnvelopeDetector detector(volume.get());
        if (!detector.detectEnvelopes()) {
            state.SkipWithError("out of memory");
            return;
        }
        envelopes = detector.getEnvelopes().size();
        benchmark::DoNotOptimize(envelopes);
    }
    state.counters["envelopes"] = double(envelopes);
    state.counters["cells"] = double(volume->getCellCount());
}

} // namespace

BENCHMARK_CAPTURE(detect, cantilever_array_256x256x128, cantileverArray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detect, staircase_256x256x128, staircase)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(detect, diagonal_staircase_128x128x64, diagonalStaircase)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
