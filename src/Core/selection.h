#ifndef CORE_SELECTION_H
#define CORE_SELECTION_H

#include "Util/iobserver.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
class Document;
class Object;
} // namespace Model

namespace Core {

class ViewInputState;

// The objects the user picked in the view, in picking order, and the
// selection mode. Every change is published to the view input state, which
// is what operations read.
class Selection
{
public:
    Selection(Model::Document *document, ViewInputState *viewInputState);
    ~Selection();

    // One OpenGL selection pass at (x, y) in widget pixels, origin top left,
    // with the view's context current and its matrices as the last frame left
    // them. Toggles the nearest object hit, of equal depths the first drawn;
    // true when anything was hit. Does nothing and gives false while the mode
    // is off.
    bool pick(int x, int y);
    void clear();
    // Switching the mode off clears the selection; observers hear of changes only.
    void setSelectionMode(bool on);
    bool isSelectionMode() const;
    void addObserver(const boost::shared_ptr<Util::IObserver> &observer);

private:
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;

    void toggle(const boost::shared_ptr<Model::Object> &object);
    void publish();

    Model::Document *document;
    ViewInputState *viewInputState;
    std::vector<boost::shared_ptr<Model::Object>> selectedObjects;
    std::vector<boost::shared_ptr<Util::IObserver>> modeObservers;
    bool selectionMode;
};

} // namespace Core

#endif
