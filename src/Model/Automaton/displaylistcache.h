#ifndef MODEL_AUTOMATON_DISPLAYLISTCACHE_H
#define MODEL_AUTOMATON_DISPLAYLISTCACHE_H

#include <QPointer>

#include <functional>

class QOpenGLContext;

namespace Model {
namespace Automaton {

// Immediate-mode drawing recorded once into a display list of the current
// context and replayed until it is invalidated; with no context current it
// draws directly.
class DisplayListCache
{
public:
    DisplayListCache() = default;
    ~DisplayListCache();

    void invalidate() { stale = true; }
    void draw(const std::function<void()> &drawing);

private:
    DisplayListCache(const DisplayListCache &) = delete;
    DisplayListCache &operator=(const DisplayListCache &) = delete;

    QPointer<QOpenGLContext> context;
    unsigned list = 0;
    bool stale = true;
};

} // namespace Automaton
} // namespace Model

#endif
