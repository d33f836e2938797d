// Builds the silicon lattice of the default substrate: 100 x 100 x 80 cells
// with silicon below z = 30. Heap use is measured by counting the bytes that
// pass through operator new while the lattice is built.

#include "Model/Automaton/silattice.h"
#include "Model/Automaton/totalvolume.h"
#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <vector>

namespace {

// Atomic because threads may allocate at the same time. Both have constant initial values, so they
// are ready before other static objects of the program make their first allocation.
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

// Counts the usable size of the block, which can be larger than the request; countedFree() asks
// for the same figure, so each block adds and takes off equal amounts. A request for 0 bytes
// becomes 1, as operator new must not return null.
void *countedAlloc(std::size_t size)
{
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    // The atomic addition returns the new total, which belongs to this very allocation even if
    // other threads allocate meanwhile.
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load(std::memory_order_relaxed);
    // Raises the peak only if the total is higher. A failed exchange reloads peak, so the loop
    // ends once another thread has stored a value at least as high. With a peak of 950 and a total
    // of 1000 it stores 1000.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void countedFree(void *p)
{
    if (!p)
        return;
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

// These replace the global operators for the whole program. New and delete must be replaced
// together: a block freed past countedFree() would stay in liveBytes for good. Memory taken
// directly from malloc is not counted.
void *operator new(std::size_t size) { return countedAlloc(size); }
void *operator new[](std::size_t size) { return countedAlloc(size); }
void operator delete(void *p) noexcept { countedFree(p); }
void operator delete[](void *p) noexcept { countedFree(p); }
void operator delete(void *p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void *p, std::size_t) noexcept { countedFree(p); }

namespace {

using Model::Automaton::SiLattice;
using Model::Automaton::TotalVolume;

boost::shared_ptr<TotalVolume> substrate()
{
    const unsigned sx = 100, sy = 100, sz = 80;
    std::vector<int> ids(size_t(sx) * sy * sz);
    // z runs fastest in the list, so i % sz is the height: i = 109 gives 29 and silicon, i = 110
    // gives 30 and an empty cell.
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = (i % sz) < 30 ? 1 : 0;
    return TotalVolume::create(sx, sy, sz, 1.0f, 1.0f, 1.0f, Util::Vector3D(), ids);
}

double megabytes(long long bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

void BM_SiLatticeBuild(benchmark::State &state)
{
    boost::shared_ptr<TotalVolume> volume = substrate();
    long long peak = 0;
    long long kept = 0;
    long long retained = 0;
    double destroySeconds = 0.0;
    for (auto _ : state) {
        // The bytes already live, among them the volume, are the zero point. The peak is set back
        // to it, or a higher peak from earlier would hide that of this build.
        const long long base = liveBytes.load();
        peakBytes.store(base);
        SiLattice *lattice = new SiLattice(volume.get());
        lattice->build();
        benchmark::DoNotOptimize(lattice);
        state.PauseTiming();
        // Both figures must be taken before the delete: peak is the most that was live during the
        // build, retained is what the finished lattice still holds.
        peak = peakBytes.load() - base;
        retained = liveBytes.load() - base;
        kept = static_cast<long long>(lattice->getCells().size());
        // The benchmark clock is stopped here, so the release is timed by hand and shown on its
        // own as destroy_ms, averaged over the iterations.
        const auto t0 = std::chrono::steady_clock::now();
        delete lattice;
        destroySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["kept_cells"] = double(kept);
    state.counters["peak_MiB"] = megabytes(peak);
    state.counters["lattice_MiB"] = megabytes(retained);
    state.counters["B_per_cell"] = kept ? double(retained) / double(kept) : 0.0;
    state.counters["peak_B_per_cell"] = kept ? double(peak) / double(kept) : 0.0;
    state.counters["destroy_ms"] = 1000.0 * destroySeconds / double(state.iterations());
    // Linux gives ru_maxrss in KiB, so one division yields MiB. It is the highest value of the
    // whole process since its start, volume included, and not of the lattice alone.
    state.counters["maxrss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_SiLatticeBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What an atomistic step pays when the lattice is stale: the old lattice is
// released and a new one built.
void BM_SiLatticeRebuild(benchmark::State &state)
{
    boost::shared_ptr<TotalVolume> volume = substrate();
    // The first build is done outside the loop, so that already the first timed rebuild has an old
    // lattice to release.
    volume->rebuildSiLattice();
    for (auto _ : state)
        volume->rebuildSiLattice();
}
BENCHMARK(BM_SiLatticeRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runQuietly(argc, argv);
}
