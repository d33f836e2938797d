#ifndef MODEL_PERSISTENCE_CONFIGURATIONFOLDER_H
#define MODEL_PERSISTENCE_CONFIGURATIONFOLDER_H

#include <QString>

#include <functional>

class QXmlStreamReader;

namespace Model {
namespace Persistence {

// The folder "Kelvane" under the user's home that holds the registries' files.
class ConfigurationFolder
{
public:
    static QString filePath(const QString &fileName);
    static bool make();
    // Moves a file that could not be loaded to "<path>.bak" so that writing
    // the defaults never destroys it. True when nothing is left at path.
    static bool setAside(const QString &path);
    // Reads the file at path when its first element is named root, calling
    // onElement at every start element below it. False when the file cannot
    // be opened, its root differs, or the reader ends with an error.
    static bool readElements(const QString &path, const QString &root,
                             const std::function<void(QXmlStreamReader &)> &onElement);
};

} // namespace Persistence
} // namespace Model

#endif
