#ifndef MODEL_OBJECT_H
#define MODEL_OBJECT_H

#include "Util/vector3d.h"
#include "Util/vector4d.h"

#include <atomic>

namespace Model {

// A scene object. Its id is process-unique and is also its OpenGL selection name.
class Object
{
public:
    enum Type { CellVolumeType = 1, ExtractedModelType = 2 };

    virtual ~Object();
    virtual int getType() = 0;
    virtual void draw(bool renderObjects, bool renderEdges) = 0;
    // The caller has pushed the object's id as the selection name.
    virtual void drawForSelection() = 0;
    // A new object owned by the caller, or null for kinds that cannot be copied.
    virtual Object *clone() = 0;
    virtual void translate(Util::Vector3D offset) = 0;
    virtual Util::Vector4D getColor();
    virtual Util::Vector3D getOutlineColor();
    virtual void setColor(Util::Vector4D color);
    virtual void setOutlineColor(Util::Vector4D color);
    virtual void setSelected(bool selected);
    virtual bool isSelected();

    int getId() const { return id; }

protected:
    Object();

private:
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

    Util::Vector4D color;
    Util::Vector4D outlineColor;
    int id;
    bool selected;

    // Volumes are also created on the batch worker, so ids are drawn atomically.
    static std::atomic<int> nextId;
};

} // namespace Model

#endif
