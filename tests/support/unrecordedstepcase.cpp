/*
 * Prepares a volume and an earlier undoable step, then compares the state after a tested step with
 * that start. The step has to run between construction and check.
 */
#include "unrecordedstepcase.h"

#include "Core/Operations/cellvolumestatetable.h"
#include "Core/undoredostack.h"
#include "Model/Automaton/totalvolume.h"

#include "probeoperations.h"

#include <QtTest>

#include <boost/make_shared.hpp>

UnrecordedStepCase::UnrecordedStepCase(TestWindow &w, const VolumePtr &v, bool selected, QStringList *calls)
    : window(w), volume(v), before(materialBytes(v))
{
    window.addVolume(volume);
    if (selected)
        window.select(volume);
    // Starting from a lattice that is not stale, a stale flag found in check comes from what ran
    // afterwards.
    window.context.getCellVolumeStateTable().setSiLatticeStale(false, unsigned(volume->getId()));
    window.context.getUndoRedoStack().push(boost::make_shared<ProbeObjectOperation>("Earlier", calls));
}

void UnrecordedStepCase::check(bool changed) const
{
    // QCOMPARE returns from check on a mismatch, so the later comparisons are then skipped.
    QCOMPARE(materialBytes(volume) != before, changed);
    QCOMPARE(window.context.getCellVolumeStateTable().isSiLatticeStale(unsigned(volume->getId())), changed);
    // Cells changed outside the undo records: the earlier steps can no longer be undone.
    QCOMPARE(window.undoName(), std::string(changed ? "" : "Earlier"));
}
