// Isotropic deposition and etching on two volumes, for pool sizes 1, 2, 4, 8
// and all threads: wall time, cells reached per second, and (printed at the
// end) the speed-up over one thread.
#include "Core/Operations/isotropicfilmdeposition.h"
#include "Core/Operations/isotropicfilmetching.h"
#include "Model/Automaton/totalvolume.h"

#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using Core::Operations::IsotropicFilmDeposition;
using Core::Operations::IsotropicFilmEtching;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

namespace {

const int Si = 1;
const int Oxide = 3;

struct Scene
{
    boost::shared_ptr<TotalVolume> volume;
    std::vector<int> materials;
    float thickness;
};

// (a) the default substrate; (b) 256 × 256 × 192 with Si below z = 96 and a
// trench along y, 64 cells wide and 48 deep.
Scene makeScene(bool trench)
{
    const unsigned sx = trench ? 256 : 100, sy = trench ? 256 : 100, sz = trench ? 192 : 80;
    Scene scene;
    scene.thickness = trench ? 16.0f : 10.0f;
    scene.materials.resize(size_t(sx) * sy * sz);
    size_t i = 0;
    for (unsigned x = 0; x < sx; ++x)
        for (unsigned y = 0; y < sy; ++y)
            for (unsigned z = 0; z < sz; ++z, ++i) {
                bool solid = trench ? z < 96 : z < 30;
                if (trench && x >= 96 && x < 160 && z >= 48)
                    solid = false;
                scene.materials[i] = solid ? Si : 0;
            }
    scene.volume = TotalVolume::create(sx, sy, sz, 1.0f, 1.0f, 1.0f, Util::Vector3D(), scene.materials);
    return scene;
}

Scene &scene(bool trench)
{
    static std::map<bool, Scene> scenes;
    auto it = scenes.find(trench);
    if (it == scenes.end())
        it = scenes.emplace(trench, makeScene(trench)).first;
    return it->second;
}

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

std::map<std::string, double> &oneThreadTimes()
{
    static std::map<std::string, double> times;
    return times;
}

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
        restore(s);
        state.ResumeTiming();
        if (Etch) {
            IsotropicFilmEtching algorithm(s.volume.get(), Si, s.thickness);
            algorithm.runEtching();
            reached = algorithm.getCellsReached();
            iterations = algorithm.getIterationsRun();
        } else {
            IsotropicFilmDeposition algorithm(s.volume.get(), Oxide, s.thickness);
            algorithm.runDeposition();
            reached = algorithm.getCellsReached();
            iterations = algorithm.getIterationsRun();
        }
    }
    state.counters["threads"] = threads;
    state.counters["iterations"] = iterations;
    state.counters["reached"] = double(reached);
    state.counters["reached/s"] = benchmark::Counter(double(reached), benchmark::Counter::kIsIterationInvariantRate);
}

void threadCounts(benchmark::internal::Benchmark *b)
{
    for (int t : {1, 2, 4, 8})
        b->Arg(t);
    const int all = QThread::idealThreadCount();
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
BENCHMARK(BM_DepositionTrench)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_EtchingTrench)->Apply(threadCounts)->Iterations(5);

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
