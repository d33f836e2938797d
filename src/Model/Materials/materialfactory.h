#ifndef MODEL_MATERIALS_MATERIALFACTORY_H
#define MODEL_MATERIALS_MATERIALFACTORY_H

#include "Model/Materials/material.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
namespace Materials {

// The process-wide material registry. Its map and mutex are class-wide; the
// instance carries no state. Every operation takes the non-recursive mutex
// once, so none of them calls another while holding it.
class MaterialFactory
{
public:
    // The registry; the first call starts it up (see startUp).
    static boost::shared_ptr<MaterialFactory> instance();

    // Loads "materials.xml". When the file is missing, the defaults are taken
    // and written. When it exists but cannot be read, parsed or has the wrong
    // root, it is kept as "materials.xml.bak" and the defaults are taken and
    // written. Runs once before main; may be run again.
    static void startUp();

    // ~/Kelvane/materials.xml
    static QString configurationFile();

    // A copy, or the "Empty" material when the registry has none with that id.
    Material getMaterial(unsigned id);
    // Copies in ascending id order.
    std::vector<Material> getMaterials();
    // Stores the material under its id, replacing any; false for id 0.
    bool addMaterial(const Material &material);
    // A random id from 2000 to 32766 that no material holds, found by a
    // bounded number of draws and then a scan; 0 at once when the range is full.
    unsigned nextFreeMaterialId();

    // Adds the file's materials to the map (not cleared first); false when
    // the file is missing, unreadable, has another root or an XML error.
    bool loadMaterials();
    // Replaces the map with the built-in materials.
    void loadDefaultMaterials();
    // Writes the map to the file through a save file; false when nothing was written.
    bool saveMaterials();

    static const unsigned FirstFreeId = 2000;
    static const unsigned LastFreeId = 32766;

private:
    MaterialFactory();
    MaterialFactory(const MaterialFactory &) = delete;
    MaterialFactory &operator=(const MaterialFactory &) = delete;

    static boost::shared_ptr<MaterialFactory> createStarted();
    void runStartUp();
};

} // namespace Materials
} // namespace Model

#endif
