#ifndef MODEL_PERSISTENCE_OBJECTARCHIVER_H
#define MODEL_PERSISTENCE_OBJECTARCHIVER_H

#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <map>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Model {

class Object;

namespace Persistence {

class StateTexts;

// Writes and reads the "Object" element of one object type. The writer,
// reader and id map are valid only during the write or read that set them.
class ObjectArchiver
{
public:
    virtual ~ObjectArchiver();
    virtual void setWriter(QXmlStreamWriter *writer) = 0;
    virtual void setReader(QXmlStreamReader *reader) = 0;
    // File ids to the registry's; the archiver adds the ids it meets.
    virtual void setMaterialIdMap(std::map<unsigned, unsigned> *map) = 0;
    // Texts of the document read ahead, for archivers that can take them;
    // the others ignore it.
    virtual void setStateTexts(StateTexts *texts);
    virtual void saveObject(const boost::shared_ptr<Model::Object> &object) = 0;
    virtual boost::shared_ptr<Model::Object> loadObject() = 0;
    // The console warnings of the last loadObject calls, oldest first; the
    // list is emptied. When loadObject gave null, the last one says why.
    virtual QStringList takeWarnings();
};

} // namespace Persistence
} // namespace Model

#endif
