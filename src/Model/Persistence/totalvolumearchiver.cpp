#include "Model/Persistence/totalvolumearchiver.h"

#include "Model/object.h"

namespace Model {
namespace Persistence {

TotalVolumeArchiver::TotalVolumeArchiver() : writer(nullptr), reader(nullptr), materialIdMap(nullptr) {}

void TotalVolumeArchiver::setWriter(QXmlStreamWriter *w)
{
    writer = w;
}

void TotalVolumeArchiver::setReader(QXmlStreamReader *r)
{
    reader = r;
}

void TotalVolumeArchiver::setMaterialIdMap(std::map<unsigned, unsigned> *map)
{
    materialIdMap = map;
}

void TotalVolumeArchiver::saveObject(const boost::shared_ptr<Model::Object> &) {}

boost::shared_ptr<Model::Object> TotalVolumeArchiver::loadObject()
{
    return boost::shared_ptr<Model::Object>();
}

} // namespace Persistence
} // namespace Model
