#ifndef CORE_OPERATIONS_TOTALVOLUMEUNDOREDOHELPER_H
#define CORE_OPERATIONS_TOTALVOLUMEUNDOREDOHELPER_H

#include <QString>

#include <boost/shared_ptr.hpp>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Core {

class OperationContext;

namespace Operations {

// The whole-volume undo and redo of a film step: records of the volume's
// material ids under the key (name, id) in the window's undo and redo files.
// The step saves the undo state before its algorithm runs and the redo state
// after its painter has rebuilt; its undo and redo load them back.
class TotalVolumeUndoRedoHelper
{
public:
    TotalVolumeUndoRedoHelper(const QString &name, int id, OperationContext *context);

    // False when the record could not be written; the step then runs
    // outside undo.
    bool saveUndoState(const boost::shared_ptr<Model::Automaton::TotalVolume> &volume);
    bool saveRedoState(const boost::shared_ptr<Model::Automaton::TotalVolume> &volume);

    // Loads the record and rebuilds the painter. False, with the volume
    // unchanged, when there is no record of exactly the volume's cell count.
    bool loadUndoState(const boost::shared_ptr<Model::Automaton::TotalVolume> &volume);
    bool loadRedoState(const boost::shared_ptr<Model::Automaton::TotalVolume> &volume);

    // Reads the first record of this key in the file (from its known offset
    // when the archiver registry wrote it) into both voxel arrays and marks
    // the volume's silicon lattice stale. The painter is left alone.
    bool loadState(const QString &fileName, const boost::shared_ptr<Model::Automaton::TotalVolume> &volume);

    QString getName() const { return name; }
    int getId() const { return id; }

private:
    QString name;
    int id;
    OperationContext *context;
};

} // namespace Operations
} // namespace Core

#endif
