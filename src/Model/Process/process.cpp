/*
 * Keeps material ids rather than materials, so a process follows the material registry: the ids
 * are looked up afresh each time the materials are asked for.
 */
#include "Model/Process/process.h"

#include "Model/Materials/materialfactory.h"

#include <algorithm>

namespace Model {
namespace Process {

using Model::Materials::Material;
using Model::Materials::MaterialFactory;

Process::Process()
    : id(0)
{
}

Process::Process(const QString &name, int id)
    : name(name), id(id)
{
}

Process::Process(const QString &name, int id, const std::vector<unsigned> &compatibleMaterialIds)
    : name(name), id(id), compatibleMaterialIds(compatibleMaterialIds)
{
}

std::vector<Material> Process::getCompatibleMaterials() const
{
    // One copy of the registry's list serves every lookup, which keeps the iterators below valid.
    // With ids {3, 99, 3} and no material 99, the result is material 3 twice.
    const std::vector<Material> all = MaterialFactory::instance()->getMaterials();
    std::vector<Material> result;
    for (unsigned materialId : compatibleMaterialIds) {
        auto it = std::find_if(all.begin(), all.end(),
                               [materialId](const Material &m) { return m.getId() == materialId; });
        if (it != all.end())
            result.push_back(*it);
    }
    return result;
}

void Process::addCompatibleMaterial(unsigned id)
{
    compatibleMaterialIds.push_back(id);
}

void Process::removeCompatibleMaterial(unsigned id)
{
    // Removing 4 from {4, 7, 4} leaves {7}; an id that is not listed changes nothing.
    compatibleMaterialIds.erase(std::remove(compatibleMaterialIds.begin(), compatibleMaterialIds.end(), id),
                                compatibleMaterialIds.end());
}

} // namespace Process
} // namespace Model
