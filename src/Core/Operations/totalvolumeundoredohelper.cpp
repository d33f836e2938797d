/*
 * Saves a volume's material ids as undo or redo records and restores them, with the file names
 * taken from the context's archiver registry. The save methods leave the writing to the registry;
 * the load methods share loadState, which parses the record, copies it into both voxel arrays and
 * marks the lattice state stale. Only after a successful load do they rebuild the painter. Without
 * a context or a volume, these four methods return false before they touch a file.
 */
#include "Core/Operations/totalvolumeundoredohelper.h"

#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Persistence/archiverregistry.h"
#include "Model/Persistence/undorecord.h"
#include "Util/logcategories.h"
#include "Util/slabpartition.h"

#include <QElapsedTimer>
#include <QFile>

#include <memory>

namespace Core {
namespace Operations {

TotalVolumeUndoRedoHelper::TotalVolumeUndoRedoHelper(const QString &n, int i, OperationContext *c)
    : name(n), id(i), context(c)
{
}

bool TotalVolumeUndoRedoHelper::saveUndoState(const boost::shared_ptr<Model::Automaton::TotalVolume> &volume)
{
    if (!context || !volume)
        return false;
    Model::Persistence::ArchiverRegistry &registry = context->getArchiverRegistry();
    return registry.writeRecord(registry.undoFileName(), name, id, *volume);
}

bool TotalVolumeUndoRedoHelper::saveRedoState(const boost::shared_ptr<Model::Automaton::TotalVolume> &volume)
{
    if (!context || !volume)
        return false;
    Model::Persistence::ArchiverRegistry &registry = context->getArchiverRegistry();
    return registry.writeRecord(registry.redoFileName(), name, id, *volume);
}

bool TotalVolumeUndoRedoHelper::loadUndoState(const boost::shared_ptr<Model::Automaton::TotalVolume> &volume)
{
    if (!context || !volume || !loadState(context->getArchiverRegistry().undoFileName(), volume))
        return false;
    // The array locks that loadState took are released by the time it returns, so the rebuild runs
    // outside them.
    volume->getPainter().rebuild();
    return true;
}

bool TotalVolumeUndoRedoHelper::loadRedoState(const boost::shared_ptr<Model::Automaton::TotalVolume> &volume)
{
    if (!context || !volume || !loadState(context->getArchiverRegistry().redoFileName(), volume))
        return false;
    volume->getPainter().rebuild();
    return true;
}

// Also works without a context: the file is then read from its start and no stale mark is set.
bool TotalVolumeUndoRedoHelper::loadState(const QString &fileName,
                                          const boost::shared_ptr<Model::Automaton::TotalVolume> &volume)
{
    QElapsedTimer timer;
    timer.start();
    bool loaded = false;
    QFile file(fileName);
    if (volume && !fileName.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // A negative offset means that no position is known; the seek is skipped and the read
        // starts at the beginning of the file.
        const qint64 offset = context ? context->getArchiverRegistry().recordOffset(fileName, name, id) : -1;
        std::unique_ptr<int32_t[]> ids;
        if ((offset < 0 || file.seek(offset))
            && Model::Persistence::UndoRecord::read(file, name, id, volume->getCellCount(), ids)) {
            // Parsed first, so the arrays are locked only for the copy.
            {
                // Must outlive the slab loop below, which works on the raw pointers taken from it.
                // The inner block ends the lock before the state table is touched.
                const Model::Automaton::TotalVolume::ArrayLocks locks(*volume);
                Model::Automaton::Voxel *cells = locks.cells();
                Model::Automaton::Voxel *next = locks.nextCells();
                const int32_t *source = ids.get();
                // The number of cells in one x layer. With sizeY 3 and sizeZ 4 it is 12, so a slab
                // from x0 = 1 to x1 = 3 covers the indices 12 to 35.
                const size_t plane = size_t(volume->getSizeY()) * volume->getSizeZ();
                // The lambda copies pointers, not cells, so all slabs have to be finished before
                // the locks and ids go away.
                Util::SlabPartition::forEachSlab(int(volume->getSizeX()), [=](int x0, int x1) {
                    // Only what differs is written: an undo or redo changes few
                    // cells, and a line that is only read is not written back.
                    for (size_t i = size_t(x0) * plane, end = size_t(x1) * plane; i < end; ++i) {
                        const int32_t material = source[i];
                        // Each array is compared on its own, since the two may hold different
                        // materials for the same cell.
                        if (cells[i].material != material)
                            cells[i].material = material;
                        if (next[i].material != material)
                            next[i].material = material;
                    }
                });
            }
            // Reached only after a full copy; a failed open, seek or read leaves both the cells
            // and the stale mark as they were.
            if (context)
                context->getCellVolumeStateTable().setSiLatticeStale(true, unsigned(volume->getId()));
            loaded = true;
        }
        file.close();
    }
    qCDebug(Util::lcModel) << "Core/Operations/totalvolumeundoredohelper" << __LINE__ << Q_FUNC_INFO
                           << qPrintable(QStringLiteral("Time to load: %1 ms").arg(timer.elapsed()));
    return loaded;
}

} // namespace Operations
} // namespace Core
