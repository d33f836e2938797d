/*
 * Gives each scene object its id, default colours and selection flag, and supplies the plain
 * accessors that subclasses may override.
 */
#include "Model/object.h"

#include "Util/colortable.h"

namespace Model {

// Ids start at 0 and fetch_add returns the value before the increment, so two threads creating
// objects at once still get different ids.
std::atomic<int> Object::nextId(0);

Object::Object()
    : color(Util::ColorTable::getColor(Util::DefaultObjectColor, Util::DefaultScheme)),
      outlineColor(Util::ColorTable::getColor(Util::DefaultObjectOutlineColor, Util::DefaultScheme)),
      id(nextId.fetch_add(1)),
      selected(false)
{
}

Object::~Object() = default;

Util::Vector4D Object::getColor()
{
    return color;
}

Util::Vector3D Object::getOutlineColor()
{
    return Util::Vector3D(outlineColor);
}

void Object::setColor(Util::Vector4D c)
{
    color = c;
}

void Object::setOutlineColor(Util::Vector4D c)
{
    outlineColor = c;
}

void Object::setSelected(bool s)
{
    selected = s;
}

bool Object::isSelected()
{
    return selected;
}

} // namespace Model
