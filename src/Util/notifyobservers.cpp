/*
 * Copying the shared pointers keeps the observers alive until the round ends; null entries are
 * skipped.
 */
#include "Util/notifyobservers.h"

namespace Util {

void notifyObservers(const ObserverList &observers)
{
    const ObserverList told(observers);
    for (const auto &observer : told) {
        if (observer)
            observer->update();
    }
}

} // namespace Util
