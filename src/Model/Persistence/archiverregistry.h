#ifndef MODEL_PERSISTENCE_ARCHIVERREGISTRY_H
#define MODEL_PERSISTENCE_ARCHIVERREGISTRY_H

#include <QString>

#include <boost/shared_ptr.hpp>

#include <map>

namespace Model {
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

private:
    ArchiverRegistry(const ArchiverRegistry &) = delete;
    ArchiverRegistry &operator=(const ArchiverRegistry &) = delete;

    void registerDefaultArchivers();
    void createTempFiles();
    bool createTempFilesIn(const QString &folder);

    std::map<int, boost::shared_ptr<ObjectArchiver>> archivers;
    QString undoFile;
    QString redoFile;
};

} // namespace Persistence
} // namespace Model

#endif
