#ifndef CORE_VIEWINPUTSTATE_H
#define CORE_VIEWINPUTSTATE_H

#include <QMutex>

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
class Object;
}

namespace Util {
class Vector3D;
class Vector4D;
} // namespace Util

namespace Core {

namespace Operations {
class ObjectOperation;
}

// What the view side and the operations share: the published copy of the
// selection (which operations read) and the point requests of move and copy.
// Each call takes the mutex alone and calls nothing else while holding it.
class ViewInputState
{
public:
    ViewInputState();
    ~ViewInputState();

    void setSelectedObjects(const std::vector<boost::shared_ptr<Model::Object>> &objects);
    std::vector<boost::shared_ptr<Model::Object>> getSelectedObjects() const;

    void requestClickPoint(Operations::ObjectOperation *requester, Util::Vector3D *target, int *pending);
    void requestTrackingPoint(Operations::ObjectOperation *requester, Util::Vector4D *scratch,
                              Util::Vector3D *target);
    void cancelPointRequests();

    Operations::ObjectOperation *getClickPointRequester() const;
    Operations::ObjectOperation *getTrackingPointRequester() const;

private:
    ViewInputState(const ViewInputState &) = delete;
    ViewInputState &operator=(const ViewInputState &) = delete;

    mutable QMutex mutex;
    Operations::ObjectOperation *clickPointRequester;
    Util::Vector3D *clickPointTarget;
    int *clickPointPending;
    Operations::ObjectOperation *trackingPointRequester;
    Util::Vector3D *trackingPointTarget;
    Util::Vector4D *trackingPointScratch;
    std::vector<boost::shared_ptr<Model::Object>> publishedObjects;
};

} // namespace Core

#endif
