#ifndef MODEL_PERSISTENCE_UNDORECORD_H
#define MODEL_PERSISTENCE_UNDORECORD_H

#include <QString>

#include <cstdint>
#include <memory>

class QIODevice;

namespace Model {

namespace Automaton {
class Voxel;
}

namespace Persistence {

// One record of an undo or redo file: a line holding the record name, the id
// and the material id of every cell of a volume in cell-index order, all
// separated by single spaces.
class UndoRecord
{
public:
    // Writes the record at the device's position. False when the device
    // does not take every byte.
    static bool write(QIODevice &device, const QString &name, int id,
                      const Model::Automaton::Voxel *cells, unsigned count);

    // Scans from the device's position for the first line whose first word is
    // name and whose second is id, and reads its ids into a buffer of count.
    // The result is true, and ids holds them, only when exactly count ids of
    // 0 to 2147483647 follow the key and end the record's line, and the
    // buffer fits into the memory available; otherwise ids is left null.
    static bool read(QIODevice &device, const QString &name, int id, unsigned count,
                     std::unique_ptr<int32_t[]> &ids);
};

} // namespace Persistence
} // namespace Model

#endif
