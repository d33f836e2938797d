#ifndef UTIL_IOBSERVER_H
#define UTIL_IOBSERVER_H

namespace Util {

// One-call notification. The observer keeps its own reference to its subject.
class IObserver
{
public:
    virtual ~IObserver() = 0;
    virtual void update() = 0;
};

inline IObserver::~IObserver() = default;

} // namespace Util

#endif
