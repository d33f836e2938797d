/*
 * Turns each plain observer notification into the Qt signal stackChanged(), without arguments.
 */
#include "UI/Observers/undoredoobserver.h"

namespace Ui {
namespace Observers {

UndoRedoObserver::UndoRedoObserver()
    : QObject(nullptr)
{
}

void UndoRedoObserver::update()
{
    emit stackChanged();
}

} // namespace Observers
} // namespace Ui
