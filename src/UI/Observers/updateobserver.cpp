/*
 * Turns each plain observer notification into the Qt signal updateGL(), without arguments.
 */
#include "UI/Observers/updateobserver.h"

namespace Ui {
namespace Observers {

UpdateObserver::UpdateObserver()
    : QObject(nullptr)
{
}

void UpdateObserver::update()
{
    emit updateGL();
}

} // namespace Observers
} // namespace Ui
