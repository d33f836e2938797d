/*
 * Holds the selection copy and two point requests behind one mutex, with every accessor locking
 * for just its own reads or writes. There is one slot for click points and one for tracking
 * points, so a new request replaces the earlier one of its kind. The requester and target pointers
 * are only stored here, never followed or deleted.
 */
#include "Core/viewinputstate.h"

#include "Model/object.h"

#include <QMutexLocker>

namespace Core {

ViewInputState::ViewInputState()
    : clickPointRequester(nullptr),
      clickPointTarget(nullptr),
      clickPointPending(nullptr),
      trackingPointRequester(nullptr),
      trackingPointTarget(nullptr),
      trackingPointScratch(nullptr)
{
}

ViewInputState::~ViewInputState() = default;

void ViewInputState::setSelectedObjects(const std::vector<boost::shared_ptr<Model::Object>> &objects)
{
    QMutexLocker lock(&mutex);
    // Compares addresses, not contents: an equal list held elsewhere is still copied.
    if (&objects == &publishedObjects)
        return;
    publishedObjects = objects;
}

std::vector<boost::shared_ptr<Model::Object>> ViewInputState::getSelectedObjects() const
{
    QMutexLocker lock(&mutex);
    // The copy is made before the lock is released, so the caller can walk it without the mutex.
    return publishedObjects;
}

void ViewInputState::requestClickPoint(Operations::ObjectOperation *requester, Util::Vector3D *target,
                                       int *pending)
{
    QMutexLocker lock(&mutex);
    clickPointRequester = requester;
    clickPointTarget = target;
    clickPointPending = pending;
}

void ViewInputState::requestTrackingPoint(Operations::ObjectOperation *requester, Util::Vector4D *scratch,
                                          Util::Vector3D *target)
{
    QMutexLocker lock(&mutex);
    trackingPointRequester = requester;
    trackingPointScratch = scratch;
    trackingPointTarget = target;
}

void ViewInputState::cancelPointRequests()
{
    QMutexLocker lock(&mutex);
    // The target, pending and scratch pointers keep their old values, so a null requester is the
    // only sign that no request stands.
    clickPointRequester = nullptr;
    trackingPointRequester = nullptr;
}

Operations::ObjectOperation *ViewInputState::getClickPointRequester() const
{
    QMutexLocker lock(&mutex);
    return clickPointRequester;
}

Operations::ObjectOperation *ViewInputState::getTrackingPointRequester() const
{
    QMutexLocker lock(&mutex);
    return trackingPointRequester;
}

} // namespace Core
