// Documents and undo records of a 256 x 256 x 128 cell volume. The material
// registry starts before main and reads ~/Kelvane: run with HOME set to a
// scratch folder.
#include "Core/Operations/totalvolumeundoredohelper.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Persistence/documentarchiver.h"
#include "Model/Persistence/undorecord.h"

#include <QBuffer>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using Model::Automaton::TotalVolume;

const unsigned SizeX = 256, SizeY = 256, SizeZ = 128;

// A substrate of silicon with an oxide film and a doped region, empty above.
boost::shared_ptr<TotalVolume> makeVolume()
{
    std::vector<int> ids(size_t(SizeX) * SizeY * SizeZ);
    size_t i = 0;
    // create() takes the ids as a flat list with z running fastest and x slowest, so i can simply
    // count up in this loop order.
    for (unsigned x = 0; x < SizeX; ++x)
        for (unsigned y = 0; y < SizeY; ++y)
            for (unsigned z = 0; z < SizeZ; ++z, ++i) {
                int id = 0;
                // The doped blocks are 32 by 32 columns and reach from z = 57 to 63. At x = 40, y
                // = 70 the sum is 1 + 2 = 3, divisible by 3, so z = 60 gets 14 and z = 56 gets 1.
                // Above the film, stripes 16 columns wide of id 11 fill z = 72 to 79.
                if (z < 64)
                    id = (x / 32 + y / 32) % 3 == 0 && z > 56 ? 14 : 1;
                else if (z < 72)
                    id = 3;
                else if (z < 80 && (x / 16) % 2 == 0)
                    id = 11;
                ids[i] = id;
            }
    return TotalVolume::create(SizeX, SizeY, SizeZ, 1, 1, 1, Util::Vector3D(0, 0, 0), ids);
}

// Writes the whole document to memory, which keeps the disk out of the timing. The buffer works
// directly on bytes, so bytes must outlive it.
QByteArray writeToBytes(Core::OperationContext &context)
{
    QByteArray bytes;
    // Reserves 32 MiB up front, so the array need not be moved while it grows to that size.
    bytes.reserve(32 << 20);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    // A failure ends the process at once, so no time is ever shown for a document that was not
    // written.
    if (!Model::Persistence::DocumentArchiver::writeDocument(writer, context))
        std::abort();
    return bytes;
}

void BM_WriteDocument(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    Core::OperationContext context;
    // The volume is built and added before the loop; each iteration then writes the same unchanged
    // document, so the size of the last one holds for all.
    context.getDocument().addObject(makeVolume());
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = writeToBytes(context);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_ReadDocument(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    // The block limits the life of the source context, so the volume it was written from can be
    // released before the timing starts and only the bytes are kept.
    QByteArray bytes;
    {
        Core::OperationContext source;
        source.getDocument().addObject(makeVolume());
        bytes = writeToBytes(source);
    }
    Core::OperationContext context;
    for (auto _ : state) {
        // A new buffer per iteration starts reading at the first byte again. It refers to the
        // shared bytes and does not copy them.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        if (!Model::Persistence::DocumentArchiver::readDocument(buffer, context))
            std::abort();
        state.PauseTiming();
        // Resets the document with the clock stopped, so that the next read does not add to the
        // objects of this one and the clean-up is not counted.
        context.getDocument().reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// For comparison: what building the volume from its id list costs; every
// document read pays it after parsing.
void BM_BuildVolume(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    // All cells have the same id, unlike the mixed volume of makeVolume(), and the list is made
    // once outside the timing.
    const std::vector<int> ids(size_t(SizeX) * SizeY * SizeZ, 1);
    for (auto _ : state) {
        boost::shared_ptr<TotalVolume> volume =
            TotalVolume::create(SizeX, SizeY, SizeZ, 1, 1, 1, Util::Vector3D(0, 0, 0), ids);
        benchmark::DoNotOptimize(volume.get());
        state.PauseTiming();
        // The explicit reset releases the volume while the clock is stopped. Left to the end of
        // the loop body, the release would be timed along with the creation.
        volume.reset();
        state.ResumeTiming();
    }
}

// For comparison: the XML reader alone, passing over every token.
void BM_TokenizeDocument(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    QByteArray bytes;
    {
        Core::OperationContext source;
        source.getDocument().addObject(makeVolume());
        bytes = writeToBytes(source);
    }
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&buffer);
        qint64 characters = 0;
        // atEnd() also turns true after a parse error, so the loop ends on broken input too. The
        // lengths are summed to make use of the text that was read, and DoNotOptimize keeps the
        // sum from being dropped.
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::Characters)
                characters += reader.text().size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_WriteUndoRecord(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    Core::OperationContext context;
    const boost::shared_ptr<TotalVolume> volume = makeVolume();
    Core::Operations::TotalVolumeUndoRedoHelper helper("Doping", 0, &context);
    const QString undo = context.getArchiverRegistry().undoFileName();
    qint64 size = 0;
    for (auto _ : state) {
        if (!helper.saveUndoState(volume))
            std::abort();
        state.PauseTiming();
        // The size has to be read before the file is emptied. Emptying it makes each save start
        // from the same state; otherwise the records of earlier iterations would pile up in the
        // file, as the load benchmark below relies on.
        size = QFile(undo).size();
        QFile::resize(undo, 0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_LoadUndoRecord(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    Core::OperationContext context;
    const boost::shared_ptr<TotalVolume> volume = makeVolume();
    // Two other records first, so that the load has to find its own.
    Core::Operations::TotalVolumeUndoRedoHelper(QStringLiteral("IsotropicDeposition"), 0, &context).saveUndoState(volume);
    Core::Operations::TotalVolumeUndoRedoHelper(QStringLiteral("IsotropicEtching"), 0, &context).saveUndoState(volume);
    // The same helper saves and loads, so the name and the number that identify the record match.
    // Its record is the last of the three in the file.
    Core::Operations::TotalVolumeUndoRedoHelper helper("Doping", 0, &context);
    if (!helper.saveUndoState(volume))
        std::abort();
    const QString undo = context.getArchiverRegistry().undoFileName();
    // The three records hold the same volume, so a third of the file stands for one of them: a
    // file of 30 MB counts as 10 MB per load.
    const qint64 size = QFile(undo).size() / 3;
    for (auto _ : state) {
        // Loads into the volume that was saved, which gives it the cells it already has, so
        // nothing needs restoring between iterations.
        if (!helper.loadUndoState(volume))
            std::abort();
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// The parse alone: the record read from the undo file into an id buffer,
// without the copy into the volume's arrays and the painter rebuild.
void BM_ParseUndoRecord(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(int(state.range(0)));
    Core::OperationContext context;
    const boost::shared_ptr<TotalVolume> volume = makeVolume();
    Core::Operations::TotalVolumeUndoRedoHelper helper("Doping", 0, &context);
    if (!helper.saveUndoState(volume))
        std::abort();
    QFile file(context.getArchiverRegistry().undoFileName());
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    for (auto _ : state) {
        // The file stays open across iterations, and each read moves its position; without going
        // back, the second read would not find the record.
        file.seek(0);
        // Declared inside the loop, so each read starts with no buffer, and freeing the ids is
        // part of the timed work.
        std::unique_ptr<int32_t[]> ids;
        if (!Model::Persistence::UndoRecord::read(file, "Doping", 0, volume->getCellCount(), ids))
            std::abort();
    }
    // The file holds this one record, so its full size is what each iteration parses.
    state.SetBytesProcessed(state.iterations() * file.size());
}

// At one thread and at all.
void threadCounts(benchmark::internal::Benchmark *b)
{
    b->Arg(1);
    // idealThreadCount() is 1 when the number of processors is not known, and then only the
    // single-thread run is registered.
    if (QThread::idealThreadCount() > 1)
        b->Arg(QThread::idealThreadCount());
}

} // namespace

// Real time is needed for the runs with several threads, as CPU time is taken from the calling
// thread only.
BENCHMARK(BM_WriteDocument)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocument)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildVolume)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TokenizeDocument)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteUndoRecord)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUndoRecord)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseUndoRecord)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
