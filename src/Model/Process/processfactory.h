#ifndef MODEL_PROCESS_PROCESSFACTORY_H
#define MODEL_PROCESS_PROCESSFACTORY_H

#include "Model/Process/process.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <vector>

namespace Model {
namespace Process {

// The process-wide process registry. Its map and mutex are class-wide; the
// instance carries no state. Every operation takes the non-recursive mutex once.
class ProcessFactory
{
public:
    // The registry; the first call starts the material registry and then this one.
    static boost::shared_ptr<ProcessFactory> instance();

    // Loads "processes.xml". When the file is missing, the defaults are taken
    // and written. When it exists but cannot be read, parsed or has the wrong
    // root, it is kept as "processes.xml.bak" and the defaults are taken and
    // written. Runs once before main, after the material registry's; may be run again.
    static void startUp();

    // ~/Kelvane/processes.xml
    static QString configurationFile();

    // A copy of the first process in id order with that name (case-sensitive),
    // or the empty process.
    Process getProcess(const QString &name);
    // A copy, or the empty process.
    Process getProcess(unsigned id);
    // Copies in ascending id order.
    std::vector<Process> getProcesses();
    // Stores the process under its id, replacing any; false for id 0.
    bool setProcess(const Process &process);

    // Adds the file's processes to the map (not cleared first); false when the
    // file is missing, unreadable, has another root or an XML error.
    bool loadProcesses();
    // Replaces the map with the built-in processes.
    void loadDefaultProcesses();
    // Writes the map to the file through a save file; false when nothing was written.
    bool saveProcesses();

private:
    ProcessFactory();
    ProcessFactory(const ProcessFactory &) = delete;
    ProcessFactory &operator=(const ProcessFactory &) = delete;

    static boost::shared_ptr<ProcessFactory> createStarted();
    void runStartUp();
};

} // namespace Process
} // namespace Model

#endif
