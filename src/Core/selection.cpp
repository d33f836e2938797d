/*
 * Turns a click into selected objects by drawing the document in OpenGL's selection mode and
 * reading back the names that were hit. pick chooses the nearest record and passes its objects to
 * toggle, which keeps each object's flag and the list in step. toggle does not publish; pick and
 * clear do so once at their end, and any new caller of toggle must do the same.
 */
#include "Core/selection.h"

#include "Core/viewinputstate.h"
#include "Model/document.h"
#include "Model/object.h"
#include "Util/notifyobservers.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace Core {

namespace {

// One buffer for every selection of the process: picks happen one at a time
// on the main thread.
const GLsizei SelectionBufferSize = 2048;
GLuint selectionBuffer[SelectionBufferSize];

} // namespace

Selection::Selection(Model::Document *d, ViewInputState *v)
    : document(d), viewInputState(v), selectionMode(false)
{
}

Selection::~Selection() = default;

bool Selection::pick(int x, int y)
{
    if (!selectionMode)
        return false;

    // OpenGL needs the buffer set before it enters selection mode.
    glSelectBuffer(SelectionBufferSize, selectionBuffer);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The pick matrix has to come before the projection, hence the identity and the saved
    // projection multiplied back in. OpenGL counts y from the bottom: with a viewport at 0 of
    // height 600, a click at y = 100 becomes 500.
    gluPickMatrix(x, viewport[1] + viewport[3] - y, 4.0, 4.0, viewport);
    glMultMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);

    glRenderMode(GL_SELECT);
    // The name stack can only be reset once selection mode is on; before that the call is ignored.
    glInitNames();
    document->drawForSelection();

    // An overflow gives a negative count and counts as no hit.
    const GLint hits = glRenderMode(GL_RENDER);
    bool hit = false;
    if (hits > 0) {
        // Each record: name count, min and max depth, names. The nearest wins,
        // so a click takes what the user sees; of equal depths the first drawn.
        size_t nearest = 0;
        size_t at = 0;
        for (GLint record = 0; record < hits && at + 3 <= size_t(SelectionBufferSize); ++record) {
            if (selectionBuffer[at + 1] < selectionBuffer[nearest + 1])
                nearest = at;
            // Records vary in length: one with two names at index 0 takes 5 entries, so the next
            // starts at 5.
            at += 3 + size_t(selectionBuffer[at]);
        }
        const GLuint names = selectionBuffer[nearest];
        // All names of the nearest record are toggled, not just the last; a name without an object
        // is skipped.
        for (GLuint i = 0; i < names && nearest + 3 + i < size_t(SelectionBufferSize); ++i) {
            const auto object = document->findObject(static_cast<int>(selectionBuffer[nearest + 3 + i]));
            if (object)
                toggle(object);
        }
        // Set even when none of the names led to an object.
        hit = true;
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    publish();
    return hit;
}

void Selection::toggle(const boost::shared_ptr<Model::Object> &object)
{
    if (object->isSelected()) {
        object->setSelected(false);
        selectedObjects.erase(std::remove(selectedObjects.begin(), selectedObjects.end(), object),
                              selectedObjects.end());
    } else {
        object->setSelected(true);
        selectedObjects.push_back(object);
    }
}

void Selection::clear()
{
    // The list is the record of which objects carry the flag, so the flags are reset before it is
    // emptied.
    for (const auto &object : selectedObjects)
        object->setSelected(false);
    selectedObjects.clear();
    publish();
}

void Selection::setSelectionMode(bool on)
{
    if (selectionMode == on)
        return;
    selectionMode = on;
    // Cleared first, so the mode observers already find an empty selection.
    if (!on)
        clear();
    Util::notifyObservers(modeObservers);
}

bool Selection::isSelectionMode() const
{
    return selectionMode;
}

void Selection::addObserver(const boost::shared_ptr<Util::IObserver> &observer)
{
    modeObservers.push_back(observer);
}

void Selection::publish()
{
    viewInputState->setSelectedObjects(selectedObjects);
}

} // namespace Core
