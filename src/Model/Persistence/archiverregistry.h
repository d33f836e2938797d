#ifndef MODEL_PERSISTENCE_ARCHIVERREGISTRY_H
#define MODEL_PERSISTENCE_ARCHIVERREGISTRY_H

#include <QString>

#include <boost/shared_ptr.hpp>

#include <map>
#include <utility>

namespace Model {

namespace Automaton {
class TotalVolume;
}

namespace Persistence {

class ObjectArchiver;

// Per window: the object archivers by object type, and the window's undo and
// redo files, which exist from construction to destruction.
class ArchiverRegistry
{
public:
    ArchiverRegistry();
    ~ArchiverRegistry();

    boost::shared_ptr<ObjectArchiver> archiverFor(int type) const;
    void registerArchiver(int type, const boost::shared_ptr<ObjectArchiver> &archiver);
    // Absolute paths; empty when no folder would take the files.
    QString undoFileName() const;
    QString redoFileName() const;

    // Appends the record of the volume's current materials under (name, id)
    // to fileName, which must be the undo or the redo file, and remembers
    // where it starts. False when nothing could be written; a partly
    // written record is cut off again.
    bool writeRecord(const QString &fileName, const QString &name, int id,
                     Model::Automaton::TotalVolume &volume);
    // Where the last record written under (name, id) to fileName starts, or
    // -1 when there is none.
    qint64 recordOffset(const QString &fileName, const QString &name, int id) const;

private:
    ArchiverRegistry(const ArchiverRegistry &) = delete;
    ArchiverRegistry &operator=(const ArchiverRegistry &) = delete;

    void registerDefaultArchivers();
    void createTempFiles();
    bool createTempFilesIn(const QString &folder);

    typedef std::map<std::pair<QString, int>, qint64> RecordIndex;
    // Null for a name that is neither file's.
    RecordIndex *indexFor(const QString &fileName);

    std::map<int, boost::shared_ptr<ObjectArchiver>> archivers;
    QString undoFile;
    QString redoFile;
    RecordIndex undoIndex;
    RecordIndex redoIndex;
};

} // namespace Persistence
} // namespace Model

#endif
