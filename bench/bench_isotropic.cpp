// Isotropic deposition and etching on two volumes, for pool sizes 1, 2, 4, 8
// and all threads: wall time, cells reached per second, and (printed at the
// end) the speed-up over one thread.
#include "Core/Operations/isotropicfilmdeposition.h"
#include "Core/Operations/isotropicfilmetching.h"
#include "Model/Automaton/totalvolume.h"

#include "benchsupport.h"

#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <map>

using Core::Operations::IsotropicFilmDeposition;
using Core::Operations::IsotropicFilmEtching;
using Model::Automaton::TotalVolume;

namespace {

const int Si = 1;
const int Oxide = 3;

// Keeps the film thickness next to the cells it is used on, because the two scenes take different
// values: 16 for the trench and 10 for the substrate.
struct Scene
{
    BenchSupport::Scene cells;
    float thickness;
};

// (a) the default substrate, Si below z = 30 in 100 × 100 × 80; (b) the trench volume.
Scene makeScene(bool trench)
{
    if (trench)
        return Scene{BenchSupport::makeTrenchScene(Si), 16.0f};
    return Scene{BenchSupport::makeScene(100, 100, 80, Si, [](unsigned, unsigned, unsigned z) { return z < 30; }),
                 10.0f};
}

// Each scene is built when first asked for and kept until the program ends, so a run filtered to
// one volume does not build the other. Inserting into a map leaves references to its other
// elements valid, so the returned reference can be held.
Scene &scene(bool trench)
{
    static std::map<bool, Scene> scenes;
    auto it = scenes.find(trench);
    if (it == scenes.end())
        it = scenes.emplace(trench, makeScene(trench)).first;
    return it->second;
}

// Etch picks the algorithm at compile time, but this is a plain if, so both branches must compile
// for either value.
template <bool Etch>
void run(benchmark::State &state, bool trench)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    Scene &s = scene(trench);
    uint64_t reached = 0;
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The last step changed the cells; putting them back with the clock stopped gives each
        // iteration the same start.
        s.cells.restore();
        state.ResumeTiming();
        if (Etch) {
            IsotropicFilmEtching algorithm(s.cells.volume.get(), Si, s.thickness);
            algorithm.runEtching();
            reached = algorithm.getCellsReached();
            iterations = algorithm.getIterationsRun();
        } else {
            IsotropicFilmDeposition algorithm(s.cells.volume.get(), Oxide, s.thickness);
            algorithm.runDeposition();
            reached = algorithm.getCellsReached();
            iterations = algorithm.getIterationsRun();
        }
    }
    state.counters["threads"] = threads;
    state.counters["iterations"] = iterations;
    state.counters["reached"] = double(reached);
    // Takes the cells of one iteration; the library multiplies by the iterations and divides by
    // the elapsed time.
    state.counters["reached/s"] = benchmark::Counter(double(reached), benchmark::Counter::kIsIterationInvariantRate);
}

void threadCounts(benchmark::internal::Benchmark *b)
{
    // These four sizes are registered whatever the machine has, so on a small one the pool may
    // hold more threads than there are processors.
    for (int t : {1, 2, 4, 8})
        b->Arg(t);
    const int all = QThread::idealThreadCount();
    // Adds the full count only if it is not in the list yet: 8 processors add nothing, 12 give the
    // sizes 1, 2, 4, 8 and 12.
    if (all != 1 && all != 2 && all != 4 && all != 8)
        b->Arg(all);
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_DepositionDefault(benchmark::State &state) { run<false>(state, false); }
void BM_EtchingDefault(benchmark::State &state) { run<true>(state, false); }
void BM_DepositionTrench(benchmark::State &state) { run<false>(state, true); }
void BM_EtchingTrench(benchmark::State &state) { run<true>(state, true); }

} // namespace

BENCHMARK(BM_DepositionDefault)->Apply(threadCounts);
BENCHMARK(BM_EtchingDefault)->Apply(threadCounts);
// The trench runs are held to 5 iterations, while the default substrate above leaves the count to
// the library.
BENCHMARK(BM_DepositionTrench)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_EtchingTrench)->Apply(threadCounts)->Iterations(5);

int main(int argc, char **argv)
{
    return BenchSupport::runWithSpeedups(argc, argv);
}
