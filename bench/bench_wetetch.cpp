// Both atom-by-atom silicon wet etches on the default substrate: 100 x 100 x 80
// cells, silicon below z = 30, an oxide film of two cells on top with a
// centred opening of 40 x 40. Run at 1 thread and at the machine's count;
// the lattice is built fresh (untimed) before every run.

#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"
#include "Core/Operations/SiEtching/continuoswetetching.h"
#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QThread>
#include <QThreadPool>

#include <malloc.h>
#include <vector>

namespace {

using Model::Automaton::SiAtom;
using Model::Automaton::TotalVolume;

// For example, at z = 30 the cell (10, 10) is oxide and (50, 50) lies in the opening and is empty;
// from z = 32 up all is empty.
boost::shared_ptr<TotalVolume> maskedSubstrate()
{
    return BenchSupport::makeVolume(100, 100, 80, [](unsigned x, unsigned y, unsigned z) {
        const bool opening = x >= 30 && x < 70 && y >= 30 && y < 70;
        return z < 30 ? 1 : (z < 32 && !opening ? 3 : 0);
    });
}

// Visits the 8 atom places of each lattice cell, so the lattice must have been built first.
long long presentAtoms(const TotalVolume &volume)
{
    long long n = 0;
    for (const auto *cell : volume.getSiLattice()->getCells())
        for (int k = 0; k < 8; ++k)
            n += cell->getAtom(k)->getState() == SiAtom::Present ? 1 : 0;
    return n;
}

template <class Etch>
void etch(benchmark::State &state, double depth)
{
    // Argument 0 stands for the machine's thread count, looked up at run time.
    const int threads = state.range(0) == 0 ? QThread::idealThreadCount() : int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    long long removed = 0;
    double bytesPerAtom = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto volume = maskedSubstrate();
        // Sampled after the volume exists, so the difference counts heap growth from building the
        // lattice and not the volume's own arrays.
        const size_t before = mallinfo2().uordblks;
        volume->rebuildSiLattice();
        const long long atoms = presentAtoms(*volume);
        bytesPerAtom = double(mallinfo2().uordblks - before) / double(atoms);
        state.ResumeTiming();
        Etch algorithm(volume.get(), depth);
        algorithm.runEtching();
        state.PauseTiming();
        // Summed over the iterations; the rate counter below divides the sum by the elapsed time.
        removed += atoms - presentAtoms(*volume);
        volume.reset();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    state.counters["atoms_removed_per_s"] = benchmark::Counter(double(removed), benchmark::Counter::kIsRate);
    state.counters["lattice_B_per_atom"] = bytesPerAtom;
}

void BM_BCAWetEtch(benchmark::State &state)
{
    etch<Core::Operations::AtomicStructureSimpleSiWetEtch>(state, 10.0);
}
// Real time is used because the CPU time of the main thread would miss work done on pool threads.
BENCHMARK(BM_BCAWetEtch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_ContinuousWetEtch(benchmark::State &state)
{
    etch<Core::Operations::ContinuosWetEtching>(state, 10.0);
}
BENCHMARK(BM_ContinuousWetEtch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

// Replaces the library's ready-made main because the message handler must be in place before the
// benchmarks run.
int main(int argc, char **argv)
{
    return BenchSupport::runQuietly(argc, argv);
}
