// What a user waits for on the 256 x 256 x 192 trench volume of
// bench_isotropic (Si below z = 96, a trench along y 64 cells wide and 48
// deep), phase by phase, on one thread and on all: creating a volume, each
// undoable grid step (undo record, algorithm, painter rebuild, redo record),
// its undo and redo (record load, painter rebuild), saving and opening the
// document. Each phase is a counter in milliseconds per action; the real time
// is the whole action. The material registry starts before main and reads
// ~/Kelvane: run with HOME set to a scratch folder.
#include "Core/Operations/MooreNeighborhood/mooreneighborhooddeposition.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetching.h"
#include "Core/Operations/anisotropicfilmdeposition.h"
#include "Core/Operations/electrodeposition.h"
#include "Core/Operations/isotropicfilmdeposition.h"
#include "Core/Operations/isotropicfilmetching.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/savedocumentoperation.h"
#include "Core/Operations/simpledoping.h"
#include "Core/Operations/substratebuilder.h"
#include "Core/Operations/totalvolumeundoredohelper.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Persistence/archiverregistry.h"
#include "Model/document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using Core::Operations::TotalVolumeUndoRedoHelper;
using Model::Automaton::TotalVolume;
using Model::Automaton::Voxel;

namespace {

// Material ids as the cells hold them; id 0 is an empty cell.
const int Si = 1;
const int Oxide = 3;
const int Doped = 14;
const unsigned SizeX = 256, SizeY = 256, SizeZ = 192;

// The loops run x outermost and z innermost, so cell (x, y, z) lands at index (x * 256 + y) * 192
// + z, for example (1, 0, 0) at 49152. The volume takes the list in this order, so swapping loops
// would turn the trench into another shape.
std::vector<int> trenchIds()
{
    std::vector<int> ids(size_t(SizeX) * SizeY * SizeZ);
    size_t i = 0;
    for (unsigned x = 0; x < SizeX; ++x)
        for (unsigned y = 0; y < SizeY; ++y)
            for (unsigned z = 0; z < SizeZ; ++z, ++i) {
                bool solid = z < 96;
                // The trench is open at the top: (100, 0, 50) is empty, while (100, 0, 47) below
                // its floor and (95, 0, 50) beside it stay silicon.
                if (x >= 96 && x < 160 && z >= 48)
                    solid = false;
                ids[i] = solid ? Si : 0;
            }
    return ids;
}

const std::vector<int> &trench()
{
    // Built on the first call and kept, so restoring the volume before an iteration does not
    // compute 12,582,912 ids again.
    static const std::vector<int> ids = trenchIds();
    return ids;
}

// Both arrays must be reset. The Moore algorithms, for one, write their result to the next cells
// and then copy it to the cells, so an old value left in either would carry over from the
// iteration before. Whole voxels are assigned, not only their material.
void restore(TotalVolume &volume)
{
    const std::vector<int> &ids = trench();
    // Has to outlive the loop, since both array pointers are fetched through it.
    const TotalVolume::ArrayLocks locks(volume);
    for (size_t i = 0; i < ids.size(); ++i) {
        locks.cells()[i] = Voxel(ids[i]);
        locks.nextCells()[i] = Voxel(ids[i]);
    }
}

// A monotonic clock, so a change of the system time during a run cannot distort a phase.
typedef std::chrono::steady_clock Clock;

// Times one phase and adds it to its counter.
class Phases
{
public:
    // Repeated calls with one name add up, which is how the iterations of a benchmark are summed.
    // A name seen for the first time starts at zero.
    void run(const char *name, const std::function<void()> &phase)
    {
        const Clock::time_point start = Clock::now();
        phase();
        seconds[name] += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Milliseconds per action.
    void report(benchmark::State &state, int threads)
    {
        state.counters["threads"] = threads;
        // The map hands out the phases sorted by name, which is why the names in step begin with a
        // digit. A phase that took 0.25 s in total over 5 iterations is reported as 1000 * 0.25 /
        // 5 = 50 ms.
        for (const auto &phase : seconds)
            state.counters[phase.first] = 1000.0 * phase.second / double(state.iterations());
    }

private:
    std::map<std::string, double> seconds;
};

// The limit belongs to the global pool and stays in force after the benchmark ends, so every
// benchmark has to set its own before it does any work.
int setThreads(benchmark::State &state)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    return threads;
}

// Aborts in release builds too, where an assert may be compiled out; a failed phase would
// otherwise report the time of work that was not done.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Create Substrate: the box of silicon below z = 96 in a volume of that size.
void BM_Create(benchmark::State &state)
{
    const int threads = setThreads(state);
    Phases phases;
    for (auto _ : state) {
        // Declared outside the phase so that it survives the build and the painter phase can use
        // it.
        boost::shared_ptr<TotalVolume> volume;
        const Clock::time_point start = Clock::now();
        phases.run("build", [&] {
            // The builder is local to the phase, so its construction and destruction count as
            // building.
            Core::Operations::SubstrateBuilder builder(Si, SizeX, SizeY, SizeZ, Util::Vector3D(), 0, 0, 0,
                                                        SizeX, SizeY, 96);
            volume = builder.build();
            check(bool(volume));
        });
        phases.run("painter", [&] { volume->getPainter().rebuild(); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        // Without this reset the volume would be destroyed at the end of the loop body, after
        // timing has resumed.
        volume.reset();
        state.ResumeTiming();
    }
    phases.report(state, threads);
}

// The parts of building alone: the allocation of both arrays together with
// their fill from an id list (pages are first touched there), and the id list.
void BM_CreateParts(benchmark::State &state)
{
    const int threads = setThreads(state);
    Phases phases;
    for (auto _ : state) {
        // Constructed before the clock starts, so unlike in BM_Create the builder's constructor is
        // left out of the time.
        Core::Operations::SubstrateBuilder builder(Si, SizeX, SizeY, SizeZ, Util::Vector3D(), 0, 0, 0, SizeX,
                                                    SizeY, 96);
        boost::shared_ptr<TotalVolume> volume;
        const Clock::time_point start = Clock::now();
        // Must come before the arrays phase, which takes the id list and the material count from
        // the builder.
        phases.run("ids", [&] { check(builder.fillMaterials()); });
        phases.run("arrays", [&] {
            volume = TotalVolume::create(SizeX, SizeY, SizeZ, 1, 1, 1, Util::Vector3D(), builder.getMaterialIds(),
                                         builder.getMaterialCount());
            check(bool(volume));
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        volume.reset();
        state.ResumeTiming();
    }
    phases.report(state, threads);
}

// One volume serves all step benchmarks and BM_SaveOpen, so its allocation is paid once. An
// iteration of step leaves it in the redone state, hence the restore at the start of the next.
boost::shared_ptr<TotalVolume> &trenchVolume()
{
    static boost::shared_ptr<TotalVolume> volume =
        TotalVolume::create(SizeX, SizeY, SizeZ, 1, 1, 1, Util::Vector3D(), trench());
    return volume;
}

// One undoable step as its operation's end runs it, then its undo and redo.
void step(benchmark::State &state, const QString &recordName, const std::function<bool(TotalVolume *)> &algorithm)
{
    const int threads = setThreads(state);
    Core::OperationContext context;
    const boost::shared_ptr<TotalVolume> &volume = trenchVolume();
    Model::Persistence::ArchiverRegistry &registry = context.getArchiverRegistry();
    Phases phases;
    int id = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(*volume);
        // Emptying both files keeps the records of earlier iterations from adding up, so the size
        // read after the loop is not a sum over iterations.
        QFile::resize(registry.undoFileName(), 0);
        QFile::resize(registry.redoFileName(), 0);
        TotalVolumeUndoRedoHelper helper(recordName, id++, &context);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        // The undo record must be written before the algorithm changes the volume, and the redo
        // record after it; the loads below then switch between these two states.
        phases.run("1 undo record", [&] { check(helper.saveUndoState(volume)); });
        phases.run("2 algorithm", [&] { check(algorithm(volume.get())); });
        phases.run("3 painter", [&] { volume->getPainter().rebuild(); });
        phases.run("4 redo record", [&] { check(helper.saveRedoState(volume)); });
        // Taken before the undo and redo phases, so the reported real time covers phases 1 to 4,
        // and phases 5 to 8 appear as counters only.
        const double action = std::chrono::duration<double>(Clock::now() - start).count();
        phases.run("5 undo load", [&] { check(helper.loadState(registry.undoFileName(), volume)); });
        phases.run("6 undo painter", [&] { volume->getPainter().rebuild(); });
        phases.run("7 redo load", [&] { check(helper.loadState(registry.redoFileName(), volume)); });
        phases.run("8 redo painter", [&] { volume->getPainter().rebuild(); });
        state.SetIterationTime(action);
    }
    phases.report(state, threads);
    // The undo file alone, in units of 1,000,000 bytes.
    state.counters["record MB"] = double(QFile(registry.undoFileName()).size()) / 1e6;
}

void BM_IsotropicDeposition(benchmark::State &state)
{
    // The algorithm object is created inside the callback, so its setup counts in the algorithm
    // phase. Its result goes to check, where false ends the program. The benchmarks below work the
    // same way.
    step(state, QStringLiteral("IsotropicDeposition"), [](TotalVolume *volume) {
        return Core::Operations::IsotropicFilmDeposition(volume, Oxide, 16.0f).runDeposition();
    });
}

void BM_IsotropicEtching(benchmark::State &state)
{
    step(state, QStringLiteral("IsotropicEtching"), [](TotalVolume *volume) {
        return Core::Operations::IsotropicFilmEtching(volume, Si, 16.0f).runEtching();
    });
}

void BM_AnisotropicDeposition(benchmark::State &state)
{
    step(state, QStringLiteral("AnisotropicDeposition"), [](TotalVolume *volume) {
        return Core::Operations::AnisotropicFilmDeposition(volume, Oxide, 16.0f, 0.5f, 1).runDeposition();
    });
}

void BM_Electrodeposition(benchmark::State &state)
{
    step(state, QStringLiteral("Electroplating"), [](TotalVolume *volume) {
        return Core::Operations::Electrodeposition(volume, Oxide, Si, 16.0f).runDeposition();
    });
}

void BM_Doping(benchmark::State &state)
{
    step(state, QStringLiteral("Doping"), [](TotalVolume *volume) {
        return Core::Operations::SimpleDoping(volume, Doped, 16.0f).runDoping();
    });
}

void BM_MooreDeposition(benchmark::State &state)
{
    // With 16 layers the trench narrows from both walls, from 64 to 32 open cells (x from 112 to
    // 143), so it is not filled up.
    step(state, QStringLiteral("MooreFilmDep"), [](TotalVolume *volume) {
        return Core::Operations::MooreNeighborhoodDeposition(volume, Oxide, 16).runDeposition();
    });
}

void BM_MooreEtching(benchmark::State &state)
{
    // Here 16 layers go from each exposed face: the trench widens from 64 to 96 cells and its
    // floor drops from z = 48 to z = 32.
    step(state, QStringLiteral("MooreFilmEtch"), [](TotalVolume *volume) {
        return Core::Operations::MooreNeighborhoodEtching(volume, Si, 16).runEtching();
    });
}

// Save and Open of a document holding the trench volume, through the files
// the operations use.
void BM_SaveOpen(benchmark::State &state)
{
    const int threads = setThreads(state);
    // Removes the folder and the saved file when the function returns, so the file size has to be
    // read before that.
    QTemporaryDir dir;
    const QString fileName = QDir(dir.path()).filePath(QStringLiteral("trench.kvl"));
    Core::OperationContext source;
    source.getDocument().addObject(trenchVolume());
    Phases phases;
    for (auto _ : state) {
        // A new context for each iteration, made before the clock starts, so that opening begins
        // with a document of its own.
        Core::OperationContext target;
        const Clock::time_point start = Clock::now();
        // Saving comes first because the open phase reads the file it has just written.
        phases.run("save", [&] { check(Core::Operations::SaveDocumentOperation::saveDocumentFile(fileName, source)); });
        phases.run("open", [&] { check(Core::Operations::OpenDocumentOperation::openDocumentFile(fileName, target)); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        // Dropping the opened document happens while timing is paused and after the action's time
        // was taken.
        target.getDocument().reset();
        state.ResumeTiming();
    }
    phases.report(state, threads);
    const double mb = double(QFile(fileName).size()) / 1e6;
    state.counters["document MB"] = mb;
}

// On a machine with a single thread the second argument would repeat the first run, so it is left
// out. Manual time makes the value given to SetIterationTime the reported real time; each
// benchmark using this must set it in every iteration.
void threadCounts(benchmark::internal::Benchmark *b)
{
    b->Arg(1);
    if (QThread::idealThreadCount() > 1)
        b->Arg(QThread::idealThreadCount());
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

// The iteration count is fixed, so the library does not search for one with these long actions;
// the counters are means over the 5 iterations.
BENCHMARK(BM_Create)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_CreateParts)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_IsotropicDeposition)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_IsotropicEtching)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_AnisotropicDeposition)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_Electrodeposition)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_Doping)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_MooreDeposition)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_MooreEtching)->Apply(threadCounts)->Iterations(5);
BENCHMARK(BM_SaveOpen)->Apply(threadCounts)->Iterations(3);

BENCHMARK_MAIN();
