#ifndef MODEL_PROCESS_PROCESS_H
#define MODEL_PROCESS_PROCESS_H

#include "Model/Materials/material.h"

#include <QString>

#include <vector>

namespace Model {
namespace Process {

// A kind of fabrication step and the materials it may deposit, etch or treat.
// Id 0 marks the empty process.
class Process
{
public:
    Process();
    Process(const QString &name, int id);
    Process(const QString &name, int id, const std::vector<unsigned> &compatibleMaterialIds);

    QString getName() const { return name; }
    int getId() const { return id; }
    std::vector<unsigned> getCompatibleMaterialIds() const { return compatibleMaterialIds; }
    // The registry's materials in list order; ids it does not hold are left out.
    std::vector<Model::Materials::Material> getCompatibleMaterials() const;
    // Appends, even when the id is listed already.
    void addCompatibleMaterial(unsigned id);
    // Removes every occurrence.
    void removeCompatibleMaterial(unsigned id);

private:
    QString name;
    int id;
    std::vector<unsigned> compatibleMaterialIds;
};

} // namespace Process
} // namespace Model

#endif
