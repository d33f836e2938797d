#ifndef MODEL_PERSISTENCE_PROCESSARCHIVER_H
#define MODEL_PERSISTENCE_PROCESSARCHIVER_H

#include "Model/Process/process.h"

#include <vector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Model {
namespace Persistence {

// Writes and reads one process as a "Process" element with its
// "CompatibleMaterials" child.
class ProcessArchiver
{
public:
    static void saveProcess(const Model::Process::Process &process, QXmlStreamWriter *writer);
    // The "CompatibleMaterials" child: the ids joined by ";".
    static void saveCompatibleMaterials(const Model::Process::Process &process, QXmlStreamWriter *writer);

    // Reads the "Process" element at the reader's position. ok is false, and the
    // child is not read, unless it has a name, a process-id other than 0 and
    // numeric process-id and version; otherwise the reader is left inside the child.
    static Model::Process::Process loadProcess(QXmlStreamReader *reader, bool &ok);
    // Reads on to the next start element inside the current one; when it is
    // "CompatibleMaterials" with text, the ids that parse, in order.
    static std::vector<unsigned> loadCompatibleMaterials(QXmlStreamReader *reader);
};

} // namespace Persistence
} // namespace Model

#endif
