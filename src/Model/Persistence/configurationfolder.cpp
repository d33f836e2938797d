#include "Model/Persistence/configurationfolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace Model {
namespace Persistence {

namespace {
const char *const FolderName = "Kelvane";
}

QString ConfigurationFolder::filePath(const QString &fileName)
{
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(FolderName) + QLatin1Char('/') + fileName;
}

bool ConfigurationFolder::make()
{
    return QDir::home().mkpath(QLatin1String(FolderName));
}

bool ConfigurationFolder::setAside(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // An older backup gives way to the newer one.
    const QString backup = path + QLatin1String(".bak");
    QFile::remove(backup);
    if (!QFile::rename(path, backup)) {
        qWarning() << "Model/Persistence/configurationfolder" << __LINE__ << Q_FUNC_INFO << "Could not keep" << path
                   << "as" << backup << ": the defaults are used without saving them";
        return false;
    }
    qWarning() << "Model/Persistence/configurationfolder" << __LINE__ << Q_FUNC_INFO << path
               << "could not be loaded; kept as" << backup << "and replaced by the defaults";
    return true;
}

bool ConfigurationFolder::readElements(const QString &path, const QString &root,
                                       const std::function<void(QXmlStreamReader &)> &onElement)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != root)
        return false;

    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        qDebug() << "Model/Persistence/configurationfolder" << __LINE__ << Q_FUNC_INFO << "Element:" << xml.name();
        onElement(xml);
    }

    if (xml.hasError()) {
        qDebug() << "Model/Persistence/configurationfolder" << __LINE__ << Q_FUNC_INFO << xml.errorString();
        return false;
    }
    return true;
}

} // namespace Persistence
} // namespace Model
