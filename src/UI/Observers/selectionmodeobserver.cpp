/*
 * Copies the selection's mode flag to the action on each notification, caching nothing.
 */
#include "UI/Observers/selectionmodeobserver.h"

#include "Core/selection.h"

#include <QAction>

namespace Ui {
namespace Observers {

SelectionModeObserver::SelectionModeObserver(QAction *action, Core::Selection *selection)
    : action(action)
    , selection(selection)
{
}

void SelectionModeObserver::update()
{
    // setChecked() emits toggled() on a change but not triggered(), which is kept for user
    // activation.
    action->setChecked(selection->isSelectionMode());
}

} // namespace Observers
} // namespace Ui
