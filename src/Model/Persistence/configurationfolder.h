#ifndef MODEL_PERSISTENCE_CONFIGURATIONFOLDER_H
#define MODEL_PERSISTENCE_CONFIGURATIONFOLDER_H

#include <QString>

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
};

} // namespace Persistence
} // namespace Model

#endif
