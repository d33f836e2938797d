#include "Model/Materials/materialfactory.h"

#include "Model/Persistence/configurationfolder.h"
#include "Model/Persistence/materialarchiver.h"
#include "Util/colortable.h"
#include "Util/mutexlocker.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <map>

namespace Model {
namespace Materials {

namespace {

// Neither store nor clear takes the mutex; the calling method holds it for its whole operation.
struct Registry
{
    QMutex mutex;
    std::map<unsigned, Material> materials;
    // How many ids from FirstFreeId to LastFreeId the map holds, so that a
    // full range is known without a scan.
    unsigned heldInFreeRange = 0;

    void store(const Material &material)
    {
        const unsigned id = material.getId();
        // insert leaves an existing entry alone, so a repeated id is overwritten by hand and not
        // counted again.
        const auto inserted = materials.insert(std::make_pair(id, material));
        if (!inserted.second)
            inserted.first->second = material;
        else if (id >= MaterialFactory::FirstFreeId && id <= MaterialFactory::LastFreeId)
            ++heldInFreeRange;
    }

    void clear()
    {
        materials.clear();
        heldInFreeRange = 0;
    }
};

// Built on first use, so it exists whichever static initialiser asks first.
Registry &registry()
{
    static Registry r;
    return r;
}

const char *const FileName = "materials.xml";

// After this many random draws the range is scanned instead.
const int MaxRandomDraws = 100;

unsigned candidateId(int r)
{
    // Scales a draw of 0 to 32767 onto the ids 2000 to 32766. For r = 16384 the quotient is
    // 15383.5, truncated to 15383, giving 17383. The largest product is about 1.008e9 and still
    // fits a 32-bit int.
    const int product = r * 30767;
    return static_cast<unsigned>(std::trunc(static_cast<float>(product) * (1.0f / 32768.0f))) + 2000u;
}

} // namespace

MaterialFactory::MaterialFactory()
{
}

boost::shared_ptr<MaterialFactory> MaterialFactory::instance()
{
    // C++ runs this initialiser once, even with several threads calling. Start-up code must not
    // call instance() itself, since re-entering an unfinished static initialiser is undefined.
    static const boost::shared_ptr<MaterialFactory> factory = createStarted();
    return factory;
}

boost::shared_ptr<MaterialFactory> MaterialFactory::createStarted()
{
    // The colour table comes first, then the materials, then the processes.
    Util::ColorTable::getScheme();
    boost::shared_ptr<MaterialFactory> factory(new MaterialFactory());
    factory->runStartUp();
    return factory;
}

void MaterialFactory::startUp()
{
    // instance() has already run the start-up once, so this reads the file again. A successful
    // load merges: entries absent from the file remain.
    instance()->runStartUp();
}

QString MaterialFactory::configurationFile()
{
    return Model::Persistence::ConfigurationFolder::filePath(QLatin1String(FileName));
}

void MaterialFactory::runStartUp()
{
    Model::Persistence::ConfigurationFolder::startUp(
        configurationFile(), [this]() { return loadMaterials(); }, [this]() { loadDefaultMaterials(); },
        [this]() { return saveMaterials(); });
}

Material MaterialFactory::getMaterial(unsigned id)
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    auto it = r.materials.find(id);
    // An unknown id yields the "Empty" material, so the caller can recognise a miss by id 0.
    return it == r.materials.end() ? Material() : it->second;
}

std::vector<Material> MaterialFactory::getMaterials()
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    std::vector<Material> list;
    list.reserve(r.materials.size());
    for (const auto &entry : r.materials)
        list.push_back(entry.second);
    return list;
}

bool MaterialFactory::addMaterial(const Material &material)
{
    // Id 0 means no material and cannot be stored; any other id adds an entry or replaces the one
    // held.
    if (material.getId() == 0)
        return false;
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    r.store(material);
    return true;
}

// Returns 0 when the range is full. The id is not reserved: until addMaterial stores it, another
// call may return the same one.
unsigned MaterialFactory::nextFreeMaterialId()
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    // The range has LastFreeId - FirstFreeId + 1 ids, so a count above the difference means that
    // none is left.
    if (r.heldInFreeRange > LastFreeId - FirstFreeId)
        return 0;
    for (int draw = 0; draw < MaxRandomDraws; ++draw) {
        const unsigned candidate = candidateId(static_cast<int>(QRandomGenerator::global()->bounded(32768)));
        if (r.materials.find(candidate) == r.materials.end())
            return candidate;
    }
    // The first gap among the held ids of the range, in one walk.
    unsigned candidate = FirstFreeId;
    // Keys ascend, so the walk stops at the first mismatch. If the first two ids of the range are
    // held, it returns the third.
    for (auto it = r.materials.lower_bound(candidate); it != r.materials.end() && it->first == candidate; ++it)
        ++candidate;
    return candidate <= LastFreeId ? candidate : 0;
}

bool MaterialFactory::loadMaterials()
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);

    return Model::Persistence::ConfigurationFolder::readElements(
        configurationFile(), QStringLiteral("Materials"), [&r](QXmlStreamReader &xml) {
            bool ok = false;
            const Material material = Model::Persistence::MaterialArchiver::loadMaterial(&xml, ok);
            // An element that fails to parse is skipped and the rest are still taken.
            if (ok)
                r.store(material);
        });
}

void MaterialFactory::loadDefaultMaterials()
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    // Drops whatever a failed load had stored before it gave up, so the defaults are not mixed
    // with half a file.
    r.clear();
    const Material defaults[] = {
        Material(1, QStringLiteral("Si"), 2329.0f, 1.88e11f, 0.28f, 0.5f, 0.5f, 0.5f, 1.0f),
        Material(3, QStringLiteral("Thermal Si02"), 2200.0f, 7e10f, 0.17f, 0.5f, 0.5f, 1.0f, 1.0f),
        Material(4, QStringLiteral("Al (bulk)"), 2700.0f, 7e10f, 0.14f, 0.7f, 0.7f, 0.7f, 1.0f),
        Material(5, QStringLiteral("Cu (bulk)"), 8960.0f, 1.28e11f, 0.36f, 1.0f, 0.8f, 0.3f, 1.0f),
        Material(6, QStringLiteral("Cr (bulk)"), 7190.0f, 2.79e11f, 0.21f, 0.8f, 0.8f, 0.8f, 1.0f),
        Material(7, QStringLiteral("Ni (bulk)"), 8908.0f, 2e11f, 0.31f, 0.8f, 0.9f, 0.8f, 1.0f),
        Material(8, QStringLiteral("Pt (bulk)"), 21450.0f, 1.68e11f, 0.38f, 0.9f, 0.9f, 0.8f, 1.0f),
        Material(9, QStringLiteral("Au (bulk)"), 19300.0f, 7.9e10f, 0.44f, 0.5f, 1.0f, 0.5f, 1.0f),
        Material(10, QStringLiteral("Ti (bulk)"), 4506.0f, 1.16e11f, 0.32f, 0.3f, 0.3f, 0.3f, 1.0f),
        Material(11, QStringLiteral("Photoresist +"), 1000.0f, 1e9f, 0.4f, 1.0f, 0.5f, 0.5f, 1.0f),
        Material(12, QStringLiteral("Photoresist -"), 1000.0f, 1e9f, 0.4f, 1.0f, 0.3f, 1.0f, 1.0f),
        Material(13, QStringLiteral("PDMS"), 1000.0f, 1e9f, 0.4f, 1.0f, 1.0f, 1.0f, 1.0f),
        Material(14, QStringLiteral("N-doped Si (100)"), 2329.0f, 1.88e11f, 0.28f, 1.0f, 1.0f, 0.67f, 1.0f),
        Material(15, QStringLiteral("P-doped Si (100)"), 2329.0f, 1.88e11f, 0.28f, 0.67f, 0.67f, 1.0f, 1.0f),
        Material(16, QStringLiteral("Poly-Si"), 2329.0f, 1.88e11f, 0.28f, 0.3f, 0.5f, 0.4f, 1.0f),
    };
    for (const Material &material : defaults)
        r.store(material);
}

bool MaterialFactory::saveMaterials()
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    return Model::Persistence::ConfigurationFolder::writeElements(
        configurationFile(), QStringLiteral("Materials"), [&r](QXmlStreamWriter &xml) {
            // The map yields ascending ids, so the file order does not depend on the order of
            // insertion.
            for (const auto &entry : r.materials)
                Model::Persistence::MaterialArchiver::saveMaterial(&xml, entry.second);
        });
}

namespace {

// Starts the registry before main, as the program expects.
struct StartUpBeforeMain
{
    StartUpBeforeMain() { MaterialFactory::instance(); }
} startUpBeforeMain;

} // namespace

} // namespace Materials
} // namespace Model
