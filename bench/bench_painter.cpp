// Rebuild of the direct cubic faces of a cell volume, and of its
// marching-cubes and octree surfaces.
#include "Model/Automaton/marchingcubesurface.h"
#include "Model/Automaton/octreesurfacegenerator.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "Model/Geometry/facelist.h"

#include "benchsupport.h"

#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
namespace Automaton {

// Reads the face lists the rebuild produced.
class TotalVolumePainterTestAccess
{
public:
    // Sums the opaque and the transparent list, so a face counts whichever of the two holds it.
    // bytes() covers the same two lists, which makes the quotient of both a true average per face.
    static size_t faces(const TotalVolumePainter &p) { return p.opaqueFaces.size() + p.transparentFaces.size(); }
    static size_t bytes(const TotalVolumePainter &p)
    {
        return p.opaqueFaces.memoryBytes() + p.transparentFaces.memoryBytes();
    }
};

} // namespace Automaton
} // namespace Model

using Model::Automaton::MarchingCubeSurface;
using Model::Automaton::OctreeNode;
using Model::Automaton::OctreeSurfaceGenerator;
using Model::Automaton::TotalVolume;
using Model::Automaton::Triangle;
using Model::Automaton::TotalVolumePainterTestAccess;

namespace {

using BenchSupport::makeVolume;

const int Si = 1;
const int Oxide = 3;

// The default substrate: 100 × 100 × 80 cells, silicon below z = 30.
boost::shared_ptr<TotalVolume> defaultSubstrate()
{
    return makeVolume(100, 100, 80, [](unsigned, unsigned, unsigned z) { return z < 30 ? Si : 0; });
}

// 256 × 256 × 128: silicon below z = 64 under an oxide film up to z = 72,
// with trenches 16 cells wide every 32 cells along x, 24 cells deep through
// the oxide into the silicon.
boost::shared_ptr<TotalVolume> trenchVolume()
{
    // The trench test comes first, so it cuts through both materials. At x = 39 the remainder is
    // 7, and the column is silicon up to z = 63 and oxide from 64 to 71; at x = 40 the remainder
    // is 8, and the column is empty from z = 48 up.
    return makeVolume(256, 256, 128, [](unsigned x, unsigned, unsigned z) {
        const bool trench = x % 32 >= 8 && x % 32 < 24 && z >= 48;
        if (trench || z >= 72)
            return 0;
        return z < 64 ? Si : Oxide;
    });
}

// make is called once, before the loop, so only the painter's rebuild is timed. The cells do not
// change between iterations, so each rebuild starts from the same volume.
void rebuild(benchmark::State &state, boost::shared_ptr<TotalVolume> (*make)())
{
    QThreadPool *pool = QThreadPool::globalInstance();
    // The global pool is shared by the whole process. The old size is put back at the end, so that
    // a later benchmark with argument 0, which leaves the size alone, does not inherit this one's
    // setting.
    const int saved = pool->maxThreadCount();
    if (state.range(0) > 0)
        pool->setMaxThreadCount(int(state.range(0)));
    const auto volume = make();
    // A reference obtained from the volume, so volume has to stay alive until the face counts have
    // been read.
    auto &painter = volume->getPainter();
    for (auto _ : state)
        painter.rebuild();
    const size_t faces = TotalVolumePainterTestAccess::faces(painter);
    // Read back from the pool instead of from the argument, so that a run with argument 0 shows
    // the number of threads really set.
    state.counters["threads"] = pool->maxThreadCount();
    state.counters["faces"] = double(faces);
    // A volume without faces gives 0 here instead of a division by zero.
    state.counters["bytes_per_face"] = faces ? double(TotalVolumePainterTestAccess::bytes(painter)) / double(faces) : 0;
    state.counters["faces_per_s"] = benchmark::Counter(double(faces), benchmark::Counter::kIsIterationInvariantRate);
    pool->setMaxThreadCount(saved);
}

// Sets the pool's thread count for one benchmark (0: one per logical processor).
class Threads
{
public:
    // The initializer stores the old size before the body changes it. The sizes apply to the one
    // global pool, so two overlapping objects must end in reverse order of their creation, as
    // local variables do.
    explicit Threads(int64_t n) : saved(QThreadPool::globalInstance()->maxThreadCount())
    {
        if (n > 0)
            QThreadPool::globalInstance()->setMaxThreadCount(int(n));
    }
    // Puts the old size back on any way out of the scope. Both users declare the object first, so
    // it is destroyed last, after the volume and the surface.
    ~Threads() { QThreadPool::globalInstance()->setMaxThreadCount(saved); }
    int count() const { return QThreadPool::globalInstance()->maxThreadCount(); }

private:
    int saved;
};

void marchingCubes(benchmark::State &state)
{
    Threads threads(state.range(0));
    const auto volume = trenchVolume();
    MarchingCubeSurface surface(volume.get());
    const MarchingCubeSurface::CellIndex lower{{0, 0, 0}};
    // The range runs from 0 to the volume's size on each axis, so each iteration generates the
    // surface of the whole volume and not of a changed part.
    const MarchingCubeSurface::CellIndex upper{{volume->getSizeX(), volume->getSizeY(), volume->getSizeZ()}};
    for (auto _ : state)
        surface.generate(lower, upper);
    const double triangles = double(surface.triangleCount());
    state.counters["threads"] = threads.count();
    state.counters["triangles"] = triangles;
    // The size of the type itself, a constant; it does not include spare capacity or other storage
    // of the surface.
    state.counters["bytes_per_triangle"] = double(sizeof(Triangle));
    state.counters["triangles_per_s"] = benchmark::Counter(triangles, benchmark::Counter::kIsIterationInvariantRate);
}

// Counts the node itself plus, by recursion, the nodes below it; a root that is a leaf gives 1.
// The children of a leaf are not looked at, while those of an inner node are all dereferenced and
// so must all be set.
size_t nodes(const OctreeNode &n)
{
    size_t count = 1;
    if (!n.leaf)
        for (const OctreeNode *c : n.children)
            count += nodes(*c);
    return count;
}

// Runs on the calling thread whatever the pool size; the two sizes show that.
void octree(benchmark::State &state)
{
    Threads threads(state.range(0));
    const auto volume = trenchVolume();
    OctreeSurfaceGenerator octree(volume.get());
    const OctreeSurfaceGenerator::CellIndex lower{{0, 0, 0}};
    const OctreeSurfaceGenerator::CellIndex upper{{volume->getSizeX(), volume->getSizeY(), volume->getSizeZ()}};
    for (auto _ : state)
        octree.rebuild(lower, upper);
    const size_t faces = octree.getOpaqueFaces().size() + octree.getTransparentFaces().size();
    const size_t faceBytes = octree.getOpaqueFaces().memoryBytes() + octree.getTransparentFaces().memoryBytes();
    // An estimate from node count times node size, which leaves out what the allocator adds per
    // block. The tree is walked after the loop and so is not timed.
    const size_t treeBytes = nodes(octree.getRoot()) * sizeof(OctreeNode);
    state.counters["threads"] = threads.count();
    state.counters["faces"] = double(faces);
    state.counters["bytes_per_face"] = faces ? double(faceBytes) / double(faces) : 0;
    state.counters["tree_bytes_per_face"] = faces ? double(treeBytes) / double(faces) : 0;
    state.counters["faces_per_s"] = benchmark::Counter(double(faces), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Argument: the pool's thread count, 0 for the default (one per logical processor).
BENCHMARK_CAPTURE(rebuild, default_substrate_100x100x80, defaultSubstrate)
    ->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(rebuild, trench_256x256x128, trenchVolume)
    ->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The name replaces that of the function in the output, and is also what a benchmark filter has to
// match.
BENCHMARK(marchingCubes)->Name("marching_cubes/trench_256x256x128")
    ->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(octree)->Name("octree/trench_256x256x128")
    ->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
