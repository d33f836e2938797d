/*
 * Names backups, lists a folder and reads or writes whole files for tests, reporting failure
 * through the returned value.
 */
#include "configfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString backupPath(const QString &configFile, int n)
{
    return configFile + ".bak" + (n ? QString::number(n) : QString());
}

QStringList folderEntries(const QString &configFile)
{
    // Without QDir::Hidden, files whose names start with a dot would be missing.
    return QDir(QFileInfo(configFile).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(unreadable)");
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // The result is not tested here because open fails when the folder is missing.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}
