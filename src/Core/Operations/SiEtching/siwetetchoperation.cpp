/*
 * Ends a silicon wet etch: it makes sure the volume has a current lattice, lets the subclass's
 * runEtching work on it, then rebuilds the painter and records in the state table whether the
 * lattice may be reused. That stale flag carries the result over to later operations, so each exit
 * after the lattice step writes it. setEtchDepth has to come before end, because it also advances
 * the stage.
 */
#include "Core/Operations/SiEtching/siwetetchoperation.h"

#include "Core/Operations/cellvolumestatetable.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/logcategories.h"

#include <QElapsedTimer>

namespace Core {
namespace Operations {

namespace {

// The volume taken, handed over to the observer, and the etch depth given.
const int EndStage = 3;

} // namespace

SiWetEtchOperation::SiWetEtchOperation(const std::string &name, int id, OperationContext *c)
    : ProcessStep<Operation>(name, id, c), etchDepth(0.0)
{
}

SiWetEtchOperation::~SiWetEtchOperation() = default;

void SiWetEtchOperation::setEtchDepth(double depth)
{
    etchDepth = depth;
    ++stage;
}

void SiWetEtchOperation::end()
{
    if (!beginEnd(EndStage))
        return;
    const unsigned id = unsigned(volume->getId());
    CellVolumeStateTable &table = context->getCellVolumeStateTable();
    QElapsedTimer timer;
    timer.start();
    if (table.isSiLatticeStale(id) || !volume->getSiLattice()) {
        const bool built = volume->rebuildSiLattice();
        qCDebug(Util::lcProcess) << "Core/Operations/siwetetchoperation" << __LINE__ << Q_FUNC_INFO
                                 << "Time to allocate Si structure " << timer.elapsed();
        // A true result is not enough by itself; the pointer is checked too, since the etch needs
        // a lattice. Marking it stale makes a later end build it again.
        if (!built || !volume->getSiLattice()) {
            context->getConsole().writeMessage(getName() + ": Not enough memory to build the silicon lattice.");
            table.setSiLatticeStale(true, id);
            cancel();
            return;
        }
    }
    bool cellsChanged = false;
    const bool ran = runEtching(cellsChanged);
    qCDebug(Util::lcProcess) << "Core/Operations/siwetetchoperation" << __LINE__ << Q_FUNC_INFO
                             << "Total time to allocate and run " << timer.elapsed();
    // Reported before ran is looked at, because an etch that ran out of memory may already have
    // taken silicon from some cells.
    if (cellsChanged)
        context->cellsChangedOutsideUndo(getName());
    timer.restart();
    volume->getPainter().rebuild();
    qCDebug(Util::lcProcess) << "Core/Operations/siwetetchoperation" << __LINE__ << Q_FUNC_INFO
                             << "Time to build rendered structrure " << timer.elapsed();
    if (!ran) {
        // What was etched stays, consistent with its lattice; the next etch starts afresh.
        table.setSiLatticeStale(true, id);
        refuseForMemory();
        return;
    }
    table.setSiLatticeStale(false, id);
    reportEnd(false);
}

} // namespace Operations
} // namespace Core
