// Shared by the benchmarks: the volumes they run on, and for those that time a
// step at one thread and at all threads the reporter that prints the speed-ups.
#ifndef BENCH_BENCHSUPPORT_H
#define BENCH_BENCHSUPPORT_H

#include "Model/Automaton/totalvolume.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include <boost/shared_ptr.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

// A volume of sx × sy × sz unit cells; material(x, y, z) gives each cell's id.
template <class Material>
std::vector<int> cellMaterials(unsigned sx, unsigned sy, unsigned sz, Material material)
{
    std::vector<int> ids(size_t(sx) * sy * sz);
    size_t i = 0;
    for (unsigned x = 0; x < sx; ++x)
        for (unsigned y = 0; y < sy; ++y)
            for (unsigned z = 0; z < sz; ++z)
                ids[i++] = material(x, y, z);
    return ids;
}

template <class Material>
boost::shared_ptr<Model::Automaton::TotalVolume> makeVolume(unsigned sx, unsigned sy, unsigned sz, Material material)
{
    return Model::Automaton::TotalVolume::create(sx, sy, sz, 1.0f, 1.0f, 1.0f, Util::Vector3D(),
                                                 cellMaterials(sx, sy, sz, material));
}

// A volume and the materials it starts from, to restore before each iteration.
struct Scene
{
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    std::vector<int> materials;

    void restore()
    {
        using Model::Automaton::Voxel;
        Voxel *cells = volume->lockCells();
        Voxel *next = volume->lockNextCells();
        for (size_t i = 0; i < materials.size(); ++i) {
            cells[i] = Voxel(materials[i]);
            next[i] = Voxel(materials[i]);
        }
        volume->unlockCells();
        volume->unlockNextCells();
    }
};

// sx × sy × sz unit cells of material where solid(x, y, z) holds, empty elsewhere.
template <class Solid>
Scene makeScene(unsigned sx, unsigned sy, unsigned sz, int material, Solid solid)
{
    Scene s;
    s.materials = cellMaterials(sx, sy, sz, [&](unsigned x, unsigned y, unsigned z) { return solid(x, y, z) ? material : 0; });
    s.volume = Model::Automaton::TotalVolume::create(sx, sy, sz, 1.0f, 1.0f, 1.0f, Util::Vector3D(), s.materials);
    return s;
}

const unsigned TrenchSizeX = 256, TrenchSizeY = 256, TrenchSizeZ = 192;

// 256 × 256 × 192, material below z = 96 with a trench along y, 64 cells wide and 48 deep.
inline Scene makeTrenchScene(int material)
{
    return makeScene(TrenchSizeX, TrenchSizeY, TrenchSizeZ, material, [](unsigned x, unsigned, unsigned z) {
        return z < 96 && !(x >= 96 && x < 160 && z >= 48);
    });
}

// Prints the speed-up of each run over the one-thread run of its benchmark;
// the runs carry their pool size in the counter "threads".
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
                oneThreadTimes[name] = t;
            const auto one = oneThreadTimes.find(name);
            if (one != oneThreadTimes.end())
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
    std::map<std::string, double> oneThreadTimes;
    std::vector<std::string> lines;
};

// The whole main of such a benchmark.
inline int runWithSpeedups(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    SpeedupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// The whole main of a benchmark whose algorithms' debug lines would drown
// the report.
inline int runQuietly(int argc, char **argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport

#endif
