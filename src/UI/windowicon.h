#ifndef UI_WINDOWICON_H
#define UI_WINDOWICON_H

#include <QPixmap>
#include <QString>

namespace Ui {

// The application's window icon: the image in fileName, or a plain 32 x 32
// square in the program's red when that cannot be loaded.
class WindowIcon
{
public:
    static QPixmap load(const QString &fileName);
};

} // namespace Ui

#endif
