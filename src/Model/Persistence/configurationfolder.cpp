/*
 * Reads, writes and replaces XML configuration files in one folder under the user's home. It keeps
 * no state: everything is passed in as a path or a callback. Start-up ties the steps together,
 * trying the caller's load first and otherwise taking the defaults, moving the unreadable file out
 * of the way and saving. Reading hands over elements as they are met, while writing replaces the
 * old file only at the very end.
 */
#include "Model/Persistence/configurationfolder.h"

#include "Util/logcategories.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace Model {
namespace Persistence {

namespace {
const char *const FolderName = "Kelvane";
}

QString ConfigurationFolder::filePath(const QString &fileName)
{
    // Only builds the path; the folder itself is created by make() when something is written.
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(FolderName) + QLatin1Char('/') + fileName;
}

bool ConfigurationFolder::make()
{
    return QDir::home().mkpath(QLatin1String(FolderName));
}

bool ConfigurationFolder::setAside(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked as well and
    // such a link is moved too.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isFile() && info.size() == 0)
        return true;
    // An earlier backup may be the user's last good file: the next free name.
    QString backup = path + QLatin1String(".bak");
    // With .bak and .bak1 taken, the result is .bak2.
    for (int n = 1; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
        backup = path + QLatin1String(".bak") + QString::number(n);
    // QFile::rename does not overwrite, so a backup that appears after the search makes it fail.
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
    // An empty or malformed file also ends here, before onElement has been called.
    if (!xml.readNextStartElement() || xml.name() != root)
        return false;

    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        qCDebug(Util::lcModel) << "Model/Persistence/configurationfolder" << __LINE__ << Q_FUNC_INFO << "Element:"
                               << xml.name();
        // Called for nested elements at every depth. The callback may advance the reader itself;
        // the loop goes on from where it stops.
        onElement(xml);
    }

    // An error shows only after the elements before it were handed over, so false can leave the
    // caller with part of the data.
    if (xml.hasError()) {
        qCDebug(Util::lcModel) << "Model/Persistence/configurationfolder" << __LINE__ << Q_FUNC_INFO
                               << xml.errorString();
        return false;
    }
    return true;
}

bool ConfigurationFolder::writeElements(const QString &path, const QString &root,
                                        const std::function<void(QXmlStreamWriter &)> &writeBody)
{
    // The folder must exist first, because QSaveFile puts its temporary file next to the target.
    if (!make())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(root);
    writeBody(xml);
    // Closes the root only if writeBody has closed every element it opened.
    xml.writeEndElement();
    xml.writeEndDocument();

    // commit() ignores an error of its own closing flush (a full disk then
    // leaves an empty file in place of the old one), so flush and check first.
    if (xml.hasError() || !file.flush() || file.error() != QFileDevice::NoError) {
        qWarning() << "Model/Persistence/configurationfolder" << __LINE__ << Q_FUNC_INFO << "Could not write" << path
                   << ":" << file.errorString();
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void ConfigurationFolder::startUp(const QString &path, const std::function<bool()> &load,
                                  const std::function<void()> &takeDefaults, const std::function<bool()> &save)
{
    if (load())
        return;

    // Comes before the file is moved, so the defaults are in place even when nothing can be saved.
    // They have to replace what a failed load already added.
    takeDefaults();
    // Must precede save(), which would otherwise replace the file that could not be loaded.
    if (!setAside(path))
        return;
    if (!save())
        qWarning() << "Model/Persistence/configurationfolder" << __LINE__ << Q_FUNC_INFO << "Could not write" << path;
}

} // namespace Persistence
} // namespace Model
