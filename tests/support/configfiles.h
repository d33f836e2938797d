#ifndef TESTS_SUPPORT_CONFIGFILES_H
#define TESTS_SUPPORT_CONFIGFILES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// A registry's configuration file and the backups written beside it:
// "<file>.bak", then "<file>.bak1", "<file>.bak2", ...
QString backupPath(const QString &configFile, int n = 0);
// The backups beside the file and anything else left in its folder, by name.
QStringList folderEntries(const QString &configFile);

// The file's bytes, or "(unreadable)".
QByteArray readFile(const QString &path);
// Writes the bytes, making the folder first; false when any of it failed.
bool writeFile(const QString &path, const QByteArray &content);

#endif
