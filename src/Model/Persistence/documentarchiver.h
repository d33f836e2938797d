#ifndef MODEL_PERSISTENCE_DOCUMENTARCHIVER_H
#define MODEL_PERSISTENCE_DOCUMENTARCHIVER_H

class QIODevice;
class QString;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace Core {
class OperationContext;
}

namespace Model {
namespace Persistence {

// The document file: one line of XML holding the root "Document" with a
// "Header", every material of the registry and every object of the context's
// document that has an archiver.
class DocumentArchiver
{
public:
    // False when the writer or its file device reports an error; the caller
    // writes through a save file, so the old file then stays as it was.
    static bool writeDocument(QXmlStreamWriter &writer, Core::OperationContext &context);

    // Adds the file's objects to the context's document and merges its
    // materials into the registry. False when the file does not begin with
    // "Document" and "Header", on any XML error, and when an object cannot be
    // read; objects read before the fault stay in the document. On false,
    // reason (when given) tells the user what was wrong.
    static bool readDocument(QXmlStreamReader &reader, Core::OperationContext &context, QString *reason = nullptr);
    // The same from the device's position on. A device that can be read
    // ahead is read whole first and its volumes' ids parsed on the pool.
    static bool readDocument(QIODevice &device, Core::OperationContext &context, QString *reason = nullptr);

private:
    DocumentArchiver() = delete;
};

} // namespace Persistence
} // namespace Model

#endif
