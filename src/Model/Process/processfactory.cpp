/*
 * Keeps one map of fabrication processes keyed by id, shared through registry(), and fills it from
 * an XML file or from built-in entries. Building the factory runs start-up, which passes the load,
 * default and save steps to ConfigurationFolder as callbacks. Lookups return copies taken under
 * the mutex, so a caller's Process does not follow later changes to the map; a change has to be
 * put back with setProcess.
 */
#include "Model/Process/processfactory.h"

#include "Model/Materials/materialfactory.h"
#include "Model/Persistence/configurationfolder.h"
#include "Model/Persistence/processarchiver.h"
#include "Util/mutexlocker.h"

#include <QMutex>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>

namespace Model {
namespace Process {

namespace {

// The map is touched only while the mutex beside it is held. Its ordering by id also sets the
// order in which processes are listed, saved and searched by name.
struct Registry
{
    QMutex mutex;
    std::map<int, Process> processes;
};

// Built on first use, so it exists whichever static initialiser asks first.
Registry &registry()
{
    static Registry r;
    return r;
}

const char *const FileName = "processes.xml";

} // namespace

ProcessFactory::ProcessFactory()
{
}

boost::shared_ptr<ProcessFactory> ProcessFactory::instance()
{
    // The language runs this initialiser once; a thread arriving meanwhile waits until start-up
    // has finished, so it does not see a half-filled registry.
    static const boost::shared_ptr<ProcessFactory> factory = createStarted();
    return factory;
}

boost::shared_ptr<ProcessFactory> ProcessFactory::createStarted()
{
    // Compatible materials refer to the material registry: it starts first.
    Model::Materials::MaterialFactory::instance();
    boost::shared_ptr<ProcessFactory> factory(new ProcessFactory());
    // Called on the new object directly: instance() is still initialising its static at this
    // point, and calling it from here would re-enter that initialisation.
    factory->runStartUp();
    return factory;
}

void ProcessFactory::startUp()
{
    // instance() runs the sequence itself when it builds the factory, so this is a further pass.
    // Loading merges into the map, so ids absent from the file keep their entries.
    instance()->runStartUp();
}

QString ProcessFactory::configurationFile()
{
    return Model::Persistence::ConfigurationFolder::filePath(QLatin1String(FileName));
}

void ProcessFactory::runStartUp()
{
    // No lock is taken here, because each callback locks the non-recursive mutex itself; holding
    // it around this call would deadlock.
    Model::Persistence::ConfigurationFolder::startUp(
        configurationFile(), [this]() { return loadProcesses(); }, [this]() { loadDefaultProcesses(); },
        [this]() { return saveProcesses(); });
}

Process ProcessFactory::getProcess(const QString &name)
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    for (const auto &entry : r.processes) {
        if (entry.second.getName() == name)
            return entry.second;
    }
    return Process();
}

Process ProcessFactory::getProcess(unsigned id)
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    // Uses find because operator[] would insert an empty process for an unknown id.
    auto it = r.processes.find(static_cast<int>(id));
    return it == r.processes.end() ? Process() : it->second;
}

std::vector<Process> ProcessFactory::getProcesses()
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    std::vector<Process> list;
    list.reserve(r.processes.size());
    for (const auto &entry : r.processes)
        list.push_back(entry.second);
    return list;
}

bool ProcessFactory::setProcess(const Process &process)
{
    if (process.getId() == 0)
        return false;
    // Locked although only the main thread writes: the batch worker reads.
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    r.processes[process.getId()] = process;
    return true;
}

bool ProcessFactory::loadProcesses()
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);

    // The mutex stays held for the whole read, so other threads see the map before or after the
    // load, not in between. An element that yields ok == false is skipped, and of two elements
    // with the same id the later one stays.
    return Model::Persistence::ConfigurationFolder::readElements(
        configurationFile(), QStringLiteral("Processes"), [&r](QXmlStreamReader &xml) {
            bool ok = false;
            const Process process = Model::Persistence::ProcessArchiver::loadProcess(&xml, ok);
            if (ok)
                r.processes[process.getId()] = process;
        });
}

void ProcessFactory::loadDefaultProcesses()
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    // Clearing first drops processes whose ids are not among the defaults, including any that a
    // load has already added.
    r.processes.clear();
    const std::vector<unsigned> films = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const std::vector<unsigned> metals = {4, 5, 6, 7, 8, 9, 10};
    const std::vector<unsigned> silicon = {1, 14, 15, 16};
    const Process defaults[] = {
        Process(QStringLiteral("Si Wet Etching"), 1, {1}),
        Process(QStringLiteral("DRIE"), 2, {1}),
        Process(QStringLiteral("CVD"), 3, {3, 16}),
        Process(QStringLiteral("PVD"), 4, metals),
        Process(QStringLiteral("Film Etching"), 5, films),
        Process(QStringLiteral("Photolithography"), 6, films),
        Process(QStringLiteral("Planarization"), 7),
        Process(QStringLiteral("Spin Coating / Soft Lithography"), 8, {11, 12, 13}),
        Process(QStringLiteral("Isotropic Deposition"), 9, {3, 4, 5, 6, 7, 8, 9, 10}),
        Process(QStringLiteral("Isotropic Etching"), 10, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}),
        Process(QStringLiteral("Electroplating"), 11, metals),
        Process(QStringLiteral("Simple Si Oxidation"), 12, silicon),
        Process(QStringLiteral("Simple Doping"), 13, silicon),
        Process(QStringLiteral("Ion Implantation"), 14, silicon),
    };
    // Ids in the table must differ: with two entries under one id, only the later would remain.
    for (const Process &process : defaults)
        r.processes[process.getId()] = process;
}

bool ProcessFactory::saveProcesses()
{
    Registry &r = registry();
    Util::MutexLocker lock(&r.mutex);
    // Holding the mutex until the write ends keeps setProcess from altering the map halfway
    // through the file.
    return Model::Persistence::ConfigurationFolder::writeElements(
        configurationFile(), QStringLiteral("Processes"), [&r](QXmlStreamWriter &xml) {
            for (const auto &entry : r.processes)
                Model::Persistence::ProcessArchiver::saveProcess(entry.second, &xml);
        });
}

namespace {

// Starts both registries before main, materials first.
struct StartUpBeforeMain
{
    // Safe to run during static initialisation because registry() and instance() build their
    // statics on first call and FileName is a compile-time constant.
    StartUpBeforeMain() { ProcessFactory::instance(); }
} startUpBeforeMain;

} // namespace

} // namespace Process
} // namespace Model
