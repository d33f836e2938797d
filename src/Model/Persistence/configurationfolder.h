#ifndef MODEL_PERSISTENCE_CONFIGURATIONFOLDER_H
#define MODEL_PERSISTENCE_CONFIGURATIONFOLDER_H

#include <QString>

#include <functional>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace Model {
namespace Persistence {

// The folder "Kelvane" under the user's home that holds the registries' files.
class ConfigurationFolder
{
public:
    static QString filePath(const QString &fileName);
    static bool make();
    // Moves a file that could not be loaded to the first free name of
    // "<path>.bak", "<path>.bak1", ... so that writing the defaults never
    // destroys it; no backup is ever overwritten or removed. An empty file
    // holds nothing to keep and stays where it is. False when a file with
    // content could not be moved.
    static bool setAside(const QString &path);
    // Reads the file at path when its first element is named root, calling
    // onElement at every start element below it. False when the file cannot
    // be opened, its root differs, or the reader ends with an error.
    static bool readElements(const QString &path, const QString &root,
                             const std::function<void(QXmlStreamReader &)> &onElement);
    // Writes the file at path through a save file, with indentation: the XML
    // declaration, root, whatever writeBody writes inside it. The old file
    // stays unless every byte reached the disk; false then.
    static bool writeElements(const QString &path, const QString &root,
                              const std::function<void(QXmlStreamWriter &)> &writeBody);
    // A registry's start-up from its file at path: load it; when that fails,
    // take the built-in defaults and write them back, once a file that could
    // not be loaded is set aside (when it cannot be, nothing is written).
    static void startUp(const QString &path, const std::function<bool()> &load,
                        const std::function<void()> &takeDefaults, const std::function<bool()> &save);
};

} // namespace Persistence
} // namespace Model

#endif
