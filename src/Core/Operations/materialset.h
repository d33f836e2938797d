#ifndef CORE_OPERATIONS_MATERIALSET_H
#define CORE_OPERATIONS_MATERIALSET_H

#include <QString>

#include <vector>

namespace Core {
namespace Operations {

// The compatible materials of one process as a lookup by material id, read
// once so that the grid passes never touch the registry.
class MaterialSet
{
public:
    // Empty when the registry has no process of that name.
    explicit MaterialSet(const QString &processName);

    bool contains(int material) const
    {
        return material >= 0 && size_t(material) < members.size() && members[size_t(material)];
    }
    bool isEmpty() const { return empty; }

private:
    std::vector<bool> members;
    bool empty;
};

} // namespace Operations
} // namespace Core

#endif
