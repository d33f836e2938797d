// Photolithography, ion implantation and thermal oxidation on the 256 × 256 ×
// 192 trench volume, at 1 thread and at all threads: wall time and (printed
// at the end) the speed-up over one thread.
#include "Core/Operations/SiOxidation/simplesioxidation.h"
#include "Core/Operations/ionimplantation.h"
#include "Core/Operations/photolithography.h"
#include "Model/Automaton/totalvolume.h"
#include "benchsupport.h"

#include <QBitArray>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

namespace {

const int Si = 1;
const int Resist = 11;
const unsigned SizeX = 256, SizeY = 256, SizeZ = 192;

// The id list is kept beside the volume as the master copy from which restore() refills the cells.
struct Scene
{
    boost::shared_ptr<TotalVolume> volume;
    std::vector<int> materials;
};

// Si below z = 96 with a trench along y, 64 cells wide and 48 deep; with
// resist, a spun-on film that fills the trench and stands 16 cells above the
// surface.
Scene makeScene(bool resist)
{
    Scene scene;
    scene.materials.resize(size_t(SizeX) * SizeY * SizeZ);
    size_t i = 0;
    // z runs fastest, then y, then x, so a cell's index is (x * SizeY + y) * SizeZ + z. For (1, 2,
    // 3) that is 258 * 192 + 3 = 49539. Another loop order would put the trench in the wrong
    // place.
    for (unsigned x = 0; x < SizeX; ++x)
        for (unsigned y = 0; y < SizeY; ++y)
            for (unsigned z = 0; z < SizeZ; ++z, ++i) {
                bool solid = z < 96;
                if (x >= 96 && x < 160 && z >= 48)
                    solid = false;
                // Resist goes only where there is no silicon. At x = 100, z = 50, inside the
                // trench, the cell is Resist with resist and empty without; at z = 112 it is empty
                // in both scenes.
                scene.materials[i] = solid ? Si : (resist && z < 112 ? Resist : 0);
            }
    scene.volume = TotalVolume::create(SizeX, SizeY, SizeZ, 1.0f, 1.0f, 1.0f, Util::Vector3D(), scene.materials);
    return scene;
}

// Built on first use and kept for later benchmarks. The two scenes are separate map elements, so
// adding one does not move the other.
Scene &scene(bool resist)
{
    static std::map<bool, Scene> scenes;
    auto it = scenes.find(resist);
    if (it == scenes.end())
        it = scenes.emplace(resist, makeScene(resist)).first;
    return it->second;
}

// Fills the current and the next cell array with the same starting ids, so that neither carries
// cells over from the previous step. Each voxel is built anew from its id, which also drops any
// other state it had. Both arrays must hold as many cells as the id list.
void restore(Scene &s)
{
    Voxel *cells = s.volume->lockCells();
    Voxel *next = s.volume->lockNextCells();
    for (size_t i = 0; i < s.materials.size(); ++i) {
        cells[i] = Voxel(s.materials[i]);
        next[i] = Voxel(s.materials[i]);
    }
    s.volume->unlockCells();
    s.volume->unlockNextCells();
}

// The mask image of the footprint: black stripes 16 columns wide.
QBitArray stripes()
{
    QBitArray bits(int(SizeX * SizeY));
    // The bits start cleared and are indexed by x * SizeY + y, the column order of the volume.
    // Columns x = 0 to 15 are set, 16 to 31 clear, and so on; y plays no part.
    for (unsigned x = 0; x < SizeX; ++x)
        for (unsigned y = 0; y < SizeY; ++y)
            bits.setBit(int(x * SizeY + y), (x / 16) % 2 == 0);
    return bits;
}

enum Step { Lithography, Implantation, Oxidation };

void run(benchmark::State &state, Step step)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    // Only lithography starts from the scene with the resist film; the other two steps run on the
    // bare trench.
    Scene &s = scene(step == Lithography);
    const QBitArray mask = stripes();
    for (auto _ : state) {
        state.PauseTiming();
        restore(s);
        state.ResumeTiming();
        switch (step) {
        // The braces give each algorithm a scope of its own, since a case label may not jump past
        // an initialized variable. The objects are created and destroyed with the clock running,
        // so their set-up is part of the result.
        case Lithography: {
            Core::Operations::Photolithography algorithm(s.volume.get(), Resist, QBitArray(), 0, 0, mask, SizeX,
                                                         SizeY);
            algorithm.runPhotolithography();
            break;
        }
        case Implantation: {
            Core::Operations::IonImplantation algorithm(s.volume.get(), 14, 10.0f, 8.0f);
            algorithm.runImplantation();
            break;
        }
        case Oxidation: {
            Core::Operations::SimpleSiOxidation algorithm(s.volume.get(), 100.0);
            algorithm.oxidateTo(16.0);
            break;
        }
        }
    }
    state.counters["threads"] = threads;
    // Counts all 256 * 256 * 192 = 12,582,912 cells of the volume, not just those the step
    // changed, so the rates of the three steps share one base.
    state.counters["cells/s"] = benchmark::Counter(double(s.materials.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void threadCounts(benchmark::internal::Benchmark *b)
{
    b->Arg(1);
    const int all = QThread::idealThreadCount();
    // Leaves out the second argument on a machine with one processor, where it would repeat the
    // first.
    if (all != 1)
        b->Arg(all);
    // Measures wall time, as the calling thread's CPU time would miss the work of the pool.
    b->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

void BM_PhotolithographyTrench(benchmark::State &state) { run(state, Lithography); }
void BM_IonImplantationTrench(benchmark::State &state) { run(state, Implantation); }
void BM_SiOxidationTrench(benchmark::State &state) { run(state, Oxidation); }

} // namespace

BENCHMARK(BM_PhotolithographyTrench)->Apply(threadCounts);
BENCHMARK(BM_IonImplantationTrench)->Apply(threadCounts);
BENCHMARK(BM_SiOxidationTrench)->Apply(threadCounts);

int main(int argc, char **argv)
{
    return BenchSupport::runWithSpeedups(argc, argv);
}
