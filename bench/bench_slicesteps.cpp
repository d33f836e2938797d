// Planarization, spin coating and simple RIE on the 256 × 256 × 192 trench
// volume of the isotropic benchmark, at 1 thread and at all threads: wall
// time, cells handled per second, and (printed at the end) the speed-up over
// one thread.
#include "Core/Operations/Planarization/planarization.h"
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetching.h"
#include "Core/Operations/spincoating.h"
#include "Model/Automaton/totalvolume.h"

#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using Core::Operations::Planarization;
using Core::Operations::SimpleReactiveIonEtching;
using Core::Operations::SpinCoating;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

namespace {

const int Si = 1;
const int Pdms = 13;
const unsigned SizeX = 256, SizeY = 256, SizeZ = 192;

// Si below z = 96 with a trench along y, 64 cells wide and 48 deep.
struct Scene
{
    Scene()
    {
        materials.resize(size_t(SizeX) * SizeY * SizeZ);
        size_t i = 0;
        for (unsigned x = 0; x < SizeX; ++x)
            for (unsigned y = 0; y < SizeY; ++y)
                for (unsigned z = 0; z < SizeZ; ++z, ++i)
                    materials[i] = z < 96 && !(x >= 96 && x < 160 && z >= 48) ? Si : 0;
        volume = TotalVolume::create(SizeX, SizeY, SizeZ, 1.0f, 1.0f, 1.0f, Util::Vector3D(), materials);
    }

    void restore()
    {
        Voxel *cells = volume->lockCells();
        Voxel *next = volume->lockNextCells();
        for (size_t i = 0; i < materials.size(); ++i) {
            cells[i] = Voxel(materials[i]);
            next[i] = Voxel(materials[i]);
        }
        volume->unlockCells();
        volume->unlockNextCells();
    }

    boost::shared_ptr<TotalVolume> volume;
    std::vector<int> materials;
};

Scene &scene()
{
    static Scene s;
    return s;
}

std::map<std::string, double> &oneThreadTimes()
{
    static std::map<std::string, double> times;
    return times;
}

// Runs the step on a fresh copy of the scene per iteration; step gives the
// number of cells it handled.
template <class Step>
void run(benchmark::State &state, Step step)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    Scene &s = scene();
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

// Prints the speed-up of each run over the one-thread run of its benchmark.
class SpeedupReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            // Plain runs, or the medians of repeated ones.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            const std::string name = r.run_name.function_name;
            const double t = r.GetAdjustedRealTime();
            const int threads = int(r.counters.at("threads").value);
            if (threads == 1)
                oneThreadTimes()[name] = t;
            const auto one = oneThreadTimes().find(name);
            if (one != oneThreadTimes().end())
                lines.push_back(name + " threads " + std::to_string(threads) + ": speed-up "
                                + std::to_string(one->second / t));
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const std::string &line : lines)
            std::printf("%s\n", line.c_str());
    }

private:
    std::vector<std::string> lines;
};

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    SpeedupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
