#ifndef MODEL_PERSISTENCE_TOTALVOLUMEARCHIVER_H
#define MODEL_PERSISTENCE_TOTALVOLUMEARCHIVER_H

#include "Model/Persistence/objectarchiver.h"
#include "Model/Persistence/statetexts.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Model {

namespace Automaton {
class Voxel;
}

namespace Persistence {

// The archiver of cell volumes (object type 1): an "Object" element with the
// sizes and cell sizes as attributes, a "State" child with the material id of
// every cell and a "Position" child.
class TotalVolumeArchiver : public ObjectArchiver
{
public:
    TotalVolumeArchiver();
    void setWriter(QXmlStreamWriter *writer) override;
    void setReader(QXmlStreamReader *reader) override;
    void setMaterialIdMap(std::map<unsigned, unsigned> *map) override;
    void setStateTexts(StateTexts *texts) override;
    void saveObject(const boost::shared_ptr<Model::Object> &object) override;
    // Null when no reader is set or when the element does not describe a
    // volume that can be built; takeWarnings then says why.
    boost::shared_ptr<Model::Object> loadObject() override;
    QStringList takeWarnings() override;

    // The "State" element of n cells at the writer's position.
    void writeCellStates(const Model::Automaton::Voxel *cells, unsigned n);
    // Reads the "State" element at the reader's position (its start tag is
    // the current token) into ids, at most maxCount of them; count receives
    // the number of ids in the text. False on an id above 2147483647, on an
    // element inside "State", on an XML error and when the ids do not fit
    // into memory. A text cut ahead by the state texts is taken from there.
    bool readCellStates(std::unique_ptr<int[]> &ids, size_t &capacity, uint64_t maxCount, uint64_t &count);

private:
    // A cell's id as this process knows it: mapped through the id map, and 0
    // for an id that no material defines. The id map then holds the file id.
    int resolveId(uint32_t fileId);
    bool fail(const QString &reason);
    // The cells of a text cut ahead, their ids mapped as resolveId maps them.
    void takeCutCells(StateTexts::Cells &cells, std::unique_ptr<int[]> &ids, size_t &capacity, uint64_t &count);

    QXmlStreamWriter *writer;
    QXmlStreamReader *reader;
    std::map<unsigned, unsigned> *materialIdMap;
    StateTexts *stateTexts;
    QStringList warnings;
    // Resolved ids of the current read; a volume has few distinct ids.
    std::unordered_map<uint32_t, int> resolved;
};

} // namespace Persistence
} // namespace Model

#endif
