/*
 * Holds the archivers by object type and one pair of temporary files to which volume records are
 * appended. Construction claims an unused pair of names on disk and destruction deletes it. Each
 * write stores the record's start in an in-memory index of its own file, and lookups answer from
 * that index without touching the disk. When no pair could be created both names stay empty, and
 * writes and lookups are refused.
 */
#include "Model/Persistence/archiverregistry.h"

#include "Model/Automaton/totalvolume.h"
#include "Model/Persistence/totalvolumearchiver.h"
#include "Model/Persistence/undorecord.h"
#include "Util/logcategories.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace Model {
namespace Persistence {

namespace {

// Seeded once from the clock; shared by every window of the process.
int drawTempNumber()
{
    static QMutex mutex;
    // The seed has a resolution of one second, so two processes started together can draw the same
    // numbers; the exclusive creation below settles who gets a name.
    static QRandomGenerator generator(static_cast<quint32>(QDateTime::currentSecsSinceEpoch()));
    // A QRandomGenerator object of one's own is not thread-safe, hence the lock around the draw.
    QMutexLocker lock(&mutex);
    return static_cast<int>(generator.bounded(32768));
}

// Creates the file only when nothing, not even a link, stands at that path.
bool createExclusive(const QString &path)
{
    QFile file(path);
    // NewOnly makes the existence check and the creation one step, so two windows cannot both
    // claim a name.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Text | QIODevice::NewOnly))
        return false;
    file.close();
    return true;
}

} // namespace

ArchiverRegistry::ArchiverRegistry()
{
    registerDefaultArchivers();
    createTempFiles();
}

ArchiverRegistry::~ArchiverRegistry()
{
    // The offsets live only in this object, so the files are removed with it.
    if (!undoFile.isEmpty())
        QFile::remove(undoFile);
    if (!redoFile.isEmpty())
        QFile::remove(redoFile);
}

boost::shared_ptr<ObjectArchiver> ArchiverRegistry::archiverFor(int type) const
{
    auto it = archivers.find(type);
    return it == archivers.end() ? boost::shared_ptr<ObjectArchiver>() : it->second;
}

void ArchiverRegistry::registerArchiver(int type, const boost::shared_ptr<ObjectArchiver> &archiver)
{
    archivers[type] = archiver;
}

QString ArchiverRegistry::undoFileName() const
{
    return undoFile;
}

QString ArchiverRegistry::redoFileName() const
{
    return redoFile;
}

ArchiverRegistry::RecordIndex *ArchiverRegistry::indexFor(const QString &fileName)
{
    // Must come first: without files undoFile is empty too, and an empty name would match it.
    if (fileName.isEmpty())
        return nullptr;
    if (fileName == undoFile)
        return &undoIndex;
    if (fileName == redoFile)
        return &redoIndex;
    return nullptr;
}

bool ArchiverRegistry::writeRecord(const QString &fileName, const QString &name, int id,
                                   Model::Automaton::TotalVolume &volume)
{
    RecordIndex *index = indexFor(fileName);
    if (!index)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCDebug(Util::lcModel) << "Model/Persistence/archiverregistry" << __LINE__ << Q_FUNC_INFO
                               << "cannot open" << fileName << file.errorString();
        return false;
    }
    // Appending starts at the current end, so the old size is both the record's start and the
    // length to cut back to on failure.
    const qint64 offset = file.size();
    const Model::Automaton::Voxel *cells = volume.lockCells();
    bool written = UndoRecord::write(file, name, id, cells, volume.getCellCount());
    // Unlocked before the result is looked at, so the failure return below does not leave the
    // cells locked.
    volume.unlockCells();
    // flush() stands first so that it runs even after a failed write; a full disk may show only
    // here.
    written = file.flush() && written;
    if (!written) {
        qCDebug(Util::lcModel) << "Model/Persistence/archiverregistry" << __LINE__ << Q_FUNC_INFO
                               << "cannot write a record to" << fileName << file.errorString();
        // The index is not touched on failure, so an earlier record under the same key can still
        // be found.
        file.resize(offset);
        return false;
    }
    (*index)[std::make_pair(name, id)] = offset;
    return true;
}

qint64 ArchiverRegistry::recordOffset(const QString &fileName, const QString &name, int id) const
{
    if (fileName.isEmpty() || (fileName != undoFile && fileName != redoFile))
        return -1;
    const RecordIndex &index = fileName == undoFile ? undoIndex : redoIndex;
    // A later write under the same key replaces the entry: records at 0 and 5000 give 5000, while
    // the older bytes stay in the file.
    const auto it = index.find(std::make_pair(name, id));
    return it == index.end() ? -1 : it->second;
}

void ArchiverRegistry::registerDefaultArchivers()
{
    registerArchiver(1, boost::shared_ptr<ObjectArchiver>(new TotalVolumeArchiver()));
}

void ArchiverRegistry::createTempFiles()
{
    if (createTempFilesIn(QDir::currentPath()))
        return;
    if (createTempFilesIn(QDir::tempPath()))
        return;
    qWarning() << "Model/Persistence/archiverregistry" << __LINE__ << Q_FUNC_INFO
               << "cannot create the undo and redo files; undo of film steps is unavailable";
}

bool ArchiverRegistry::createTempFilesIn(const QString &folder)
{
    const QDir dir(folder);
    // The limit ends the search in a folder that cannot be written, where every attempt fails.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QString n = QString::number(drawTempNumber());
        const QString undo = dir.absoluteFilePath("undo" + n + ".temp");
        const QString redo = dir.absoluteFilePath("redo" + n + ".temp");
        if (!createExclusive(redo))
            continue;
        if (!createExclusive(undo)) {
            // If redo77.temp was created but undo77.temp is taken, the new file is removed again
            // before the next draw.
            QFile::remove(redo);
            continue;
        }
        // Set only once both files exist, so the names are either both filled or both empty.
        undoFile = undo;
        redoFile = redo;
        return true;
    }
    return false;
}

} // namespace Persistence
} // namespace Model
