#ifndef MODEL_PERSISTENCE_TOTALVOLUMEARCHIVER_H
#define MODEL_PERSISTENCE_TOTALVOLUMEARCHIVER_H

#include "Model/Persistence/objectarchiver.h"

namespace Model {
namespace Persistence {

// The archiver of cell volumes (object type 1).
class TotalVolumeArchiver : public ObjectArchiver
{
public:
    TotalVolumeArchiver();
    void setWriter(QXmlStreamWriter *writer) override;
    void setReader(QXmlStreamReader *reader) override;
    void setMaterialIdMap(std::map<unsigned, unsigned> *map) override;
    void saveObject(const boost::shared_ptr<Model::Object> &object) override;
    boost::shared_ptr<Model::Object> loadObject() override;

private:
    QXmlStreamWriter *writer;
    QXmlStreamReader *reader;
    std::map<unsigned, unsigned> *materialIdMap;
};

} // namespace Persistence
} // namespace Model

#endif
