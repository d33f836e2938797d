// Planarization, spin coating and simple RIE on the 256 × 256 × 192 trench
// volume of the isotropic benchmark, at 1 thread and at all threads: wall
// time, cells handled per second, and (printed at the end) the speed-up over
// one thread.
#include "Core/Operations/Planarization/planarization.h"
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetching.h"
#include "Core/Operations/spincoating.h"
#include "Model/Automaton/totalvolume.h"

#include "benchsupport.h"

#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>


using Core::Operations::Planarization;
using Core::Operations::SimpleReactiveIonEtching;
using Core::Operations::SpinCoating;
using Model::Automaton::TotalVolume;

namespace {

const int Si = 1;
const int Pdms = 13;
const unsigned SizeX = BenchSupport::TrenchSizeX, SizeY = BenchSupport::TrenchSizeY, SizeZ = BenchSupport::TrenchSizeZ;

BenchSupport::Scene &scene()
{
    static BenchSupport::Scene s = BenchSupport::makeTrenchScene(Si);
    return s;
}

// Runs the step on a fresh copy of the scene per iteration; step gives the
// number of cells it handled.
template <class Step>
void run(benchmark::State &state, Step step)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    BenchSupport::Scene &s = scene();
    double cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.restore();
        state.ResumeTiming();
        cells = double(step(s.volume.get()));
    }
    state.counters["threads"] = threads;
    state.counters["cells"] = cells;
    state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}

// Clears z < 24 and z >= 72: the cells of both ranges are swept.
void BM_Planarization(benchmark::State &state)
{
    run(state, [](TotalVolume *v) {
        Planarization p(v, 72, 24);
        p.runPlanarization();
        return uint64_t(SizeX) * SizeY * (24 + SizeZ - 72);
    });
}

// Pours up to z = 160: the cells below it are swept.
void BM_SpinCoating(benchmark::State &state)
{
    run(state, [](TotalVolume *v) {
        SpinCoating s(v, Pdms, 160);
        s.runSpinCoating();
        return uint64_t(SizeX) * SizeY * 160;
    });
}

// Top-down RIE of Si, 16 layers; and the dialog's largest depth, which etches
// all Si away and stops once no surface is left. Cells: the etched ones.
void BM_SimpleRIE16(benchmark::State &state)
{
    run(state, [](TotalVolume *v) {
        SimpleReactiveIonEtching e(v, Si, 16, SimpleReactiveIonEtching::FromTop);
        e.runEtching();
        return e.getCellsReached();
    });
}

void BM_SimpleRIEAll(benchmark::State &state)
{
    run(state, [](TotalVolume *v) {
        SimpleReactiveIonEtching e(v, Si, 999999999, SimpleReactiveIonEtching::FromTop);
        e.runEtching();
        return e.getCellsReached();
    });
}

void threadCounts(benchmark::internal::Benchmark *b)
{
    b->Arg(1);
    const int all = QThread::idealThreadCount();
    if (all != 1)
        b->Arg(all);
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Planarization)->Apply(threadCounts)->Iterations(10);
BENCHMARK(BM_SpinCoating)->Apply(threadCounts)->Iterations(10);
BENCHMARK(BM_SimpleRIE16)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_SimpleRIEAll)->Apply(threadCounts)->Iterations(5);

int main(int argc, char **argv)
{
    return BenchSupport::runWithSpeedups(argc, argv);
}
