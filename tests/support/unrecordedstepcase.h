#ifndef TESTS_SUPPORT_UNRECORDEDSTEPCASE_H
#define TESTS_SUPPORT_UNRECORDEDSTEPCASE_H

#include "cellvolumes.h"
#include "testwindow.h"

#include <QByteArray>
#include <QStringList>

// A volume in a window's document (selected when asked), its lattice marked
// current, and an undoable step "Earlier" before it, whose calls go to calls:
// a step that cannot be undone marks the lattice and clears the stack when it
// changes cells, and keeps both when it does not.
class UnrecordedStepCase
{
public:
    UnrecordedStepCase(TestWindow &window, const VolumePtr &volume, bool selected, QStringList *calls);
    // The materials changed or not, the lattice stale with them, and
    // "Earlier" still to undo only without a change.
    void check(bool changed) const;

private:
    TestWindow &window;
    VolumePtr volume;
    QByteArray before;
};

#endif
