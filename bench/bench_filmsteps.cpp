// The undoable film steps on the 256 × 256 × 192 trench volume of the
// isotropic benchmark, at one thread and at all threads: wall time, cells
// reached per second, and (printed at the end) the speed-up over one thread.
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"
#include "Core/Operations/anisotropicfilmdeposition.h"
#include "Core/Operations/electrodeposition.h"
#include "Core/Operations/simpledoping.h"
#include "Model/Automaton/totalvolume.h"

#include "benchsupport.h"

#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>


using namespace Core::Operations;
using Model::Automaton::TotalVolume;

namespace {

const int Si = 1;
const int Oxide = 3;
const int Al = 4;
const int Ni = 7;
const int NSi = 14;
// The film steps take a float thickness and the Moore steps a whole number of layers; both are 16,
// so change them together to keep the steps comparable.
const float Thickness = 16.0f;
const int Layers = 16;

// Built on the first call and then shared by all benchmarks of this program. run() calls it before
// its loop, so the construction is not timed. The steps change the volume in place, which is why
// run() restores it before each step.
BenchSupport::Scene &scene()
{
    static BenchSupport::Scene s = BenchSupport::makeTrenchScene(Si);
    return s;
}

// make runs one step on the volume and must write both output arguments; the counters below show
// the values of the last iteration.
template <class Make>
void run(benchmark::State &state, Make make)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    BenchSupport::Scene &s = scene();
    uint64_t reached = 0;
    int iterations = 0;
    for (auto _ : state) {
        // The clock stops while the cells are put back. Without the restore, the second iteration
        // would work on the result of the first and do different work.
        state.PauseTiming();
        s.restore();
        state.ResumeTiming();
        make(s.volume.get(), reached, iterations);
    }
    state.counters["threads"] = threads;
    state.counters["iterations"] = iterations;
    state.counters["reached"] = double(reached);
    // This kind of counter is multiplied by the iteration count and divided by the time, so it
    // takes the cells of one iteration. With 1,000,000 cells reached and 3 iterations in 1.5 s it
    // shows 2,000,000 per second.
    state.counters["reached/s"] = benchmark::Counter(double(reached), benchmark::Counter::kIsIterationInvariantRate);
}

// The step methods have different names and classes, so the caller passes a pointer to the member.
// The counts are read after the step has run, while the algorithm object still exists.
template <class Algorithm, class Run>
void measure(Algorithm &algorithm, Run runStep, uint64_t &reached, int &iterations)
{
    (algorithm.*runStep)();
    reached = algorithm.getCellsReached();
    iterations = algorithm.getIterationsRun();
}

void threadCounts(benchmark::internal::Benchmark *b)
{
    b->Arg(1);
    const int all = QThread::idealThreadCount();
    // With one processor the two arguments would be equal and the same benchmark would be
    // registered twice.
    if (all != 1)
        b->Arg(all);
    // Wall time is used because work done on pool threads does not show in the CPU time of the
    // calling thread. The fixed count of 3 replaces the library's own choice of iterations.
    b->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

// The Si itself is the seed layer.
void BM_Electroplating(benchmark::State &state)
{
    run(state, [](TotalVolume *v, uint64_t &reached, int &iterations) {
        Electrodeposition a(v, Ni, Si, Thickness);
        measure(a, &Electrodeposition::runDeposition, reached, iterations);
    });
}
void BM_Doping(benchmark::State &state)
{
    run(state, [](TotalVolume *v, uint64_t &reached, int &iterations) {
        SimpleDoping a(v, NSi, Thickness);
        measure(a, &SimpleDoping::runDoping, reached, iterations);
    });
}
void BM_PVDTopAndBottom(benchmark::State &state)
{
    run(state, [](TotalVolume *v, uint64_t &reached, int &iterations) {
        AnisotropicFilmDeposition a(v, Al, Thickness, 0.5f, 3);
        measure(a, &AnisotropicFilmDeposition::runDeposition, reached, iterations);
    });
}
void BM_MooreDeposition(benchmark::State &state)
{
    run(state, [](TotalVolume *v, uint64_t &reached, int &iterations) {
        MooreNeighborhoodDeposition a(v, Oxide, Layers);
        measure(a, &MooreNeighborhoodDeposition::runDeposition, reached, iterations);
    });
}
void BM_MooreEtching(benchmark::State &state)
{
    run(state, [](TotalVolume *v, uint64_t &reached, int &iterations) {
        MooreNeighborhoodEtching a(v, Si, Layers);
        measure(a, &MooreNeighborhoodEtching::runEtching, reached, iterations);
    });
}

} // namespace

BENCHMARK(BM_Electroplating)->Apply(threadCounts);
BENCHMARK(BM_Doping)->Apply(threadCounts);
BENCHMARK(BM_PVDTopAndBottom)->Apply(threadCounts);
BENCHMARK(BM_MooreDeposition)->Apply(threadCounts);
BENCHMARK(BM_MooreEtching)->Apply(threadCounts);

int main(int argc, char **argv)
{
    return BenchSupport::runWithSpeedups(argc, argv);
}
