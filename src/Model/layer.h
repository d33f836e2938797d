#ifndef MODEL_LAYER_H
#define MODEL_LAYER_H

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {

class Object;

// A numbered, ordered list of scene objects.
class Layer
{
public:
    explicit Layer(int number);

    void addObject(const boost::shared_ptr<Object> &object);
    // Draws in render mode, or names and draws each object in selection mode.
    void draw(bool renderObjects, bool renderEdges);
    void drawForSelection();
    std::vector<boost::shared_ptr<Object>> getObjects() const;
    boost::shared_ptr<Object> findObject(int id, bool &found) const;
    // Removes every entry that points to the object.
    void removeObject(const boost::shared_ptr<Object> &object);
    int getNumber() const { return number; }

private:
    std::vector<boost::shared_ptr<Object>> objects;
    int number;
};

} // namespace Model

#endif
