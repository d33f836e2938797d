// The undoable film steps on the 256 × 256 × 192 trench volume of the
// isotropic benchmark, at one thread and at all threads: wall time, cells
// reached per second, and (printed at the end) the speed-up over one thread.
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"
#include "Core/Operations/anisotropicfilmdeposition.h"
#include "Core/Operations/electrodeposition.h"
#include "Core/Operations/simpledoping.h"
#include "Model/Automaton/totalvolume.h"

#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Core::Operations;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

namespace {

const int Si = 1;
const int Oxide = 3;
const int Al = 4;
const int Ni = 7;
const int NSi = 14;
const float Thickness = 16.0f;
const int Layers = 16;

struct Scene
{
    boost::shared_ptr<TotalVolume> volume;
    std::vector<int> materials;
};

// Si below z = 96 with a trench along y, 64 cells wide and 48 deep.
Scene &scene()
{
    static Scene s;
    if (s.volume)
        return s;
    const unsigned sx = 256, sy = 256, sz = 192;
    s.materials.resize(size_t(sx) * sy * sz);
    size_t i = 0;
    for (unsigned x = 0; x < sx; ++x)
        for (unsigned y = 0; y < sy; ++y)
            for (unsigned z = 0; z < sz; ++z, ++i)
                s.materials[i] = z < 96 && !(x >= 96 && x < 160 && z >= 48) ? Si : 0;
    s.volume = TotalVolume::create(sx, sy, sz, 1.0f, 1.0f, 1.0f, Util::Vector3D(), s.materials);
    return s;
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

template <class Make>
void run(benchmark::State &state, Make make)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    Scene &s = scene();
    uint64_t reached = 0;
    int iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(s);
        state.ResumeTiming();
        make(s.volume.get(), reached, iterations);
    }
    state.counters["threads"] = threads;
    state.counters["iterations"] = iterations;
    state.counters["reached"] = double(reached);
    state.counters["reached/s"] = benchmark::Counter(double(reached), benchmark::Counter::kIsIterationInvariantRate);
}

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
    if (all != 1)
        b->Arg(all);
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
