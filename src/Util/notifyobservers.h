#ifndef UTIL_NOTIFYOBSERVERS_H
#define UTIL_NOTIFYOBSERVERS_H

#include "Util/iobserver.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Util {

typedef std::vector<boost::shared_ptr<IObserver>> ObserverList;

// Calls update on every observer in list order. Works on a copy, so an
// observer may add observers to the list while it is told.
void notifyObservers(const ObserverList &observers);

} // namespace Util

#endif
