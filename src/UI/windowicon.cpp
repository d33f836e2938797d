#include "UI/windowicon.h"

#include <QColor>

namespace Ui {

QPixmap WindowIcon::load(const QString &fileName)
{
    QPixmap icon;
    if (icon.load(fileName))
        return icon;
    // A failed load leaves the pixmap null, so the fallback needs one of its own.
    QPixmap fallback(32, 32);
    fallback.fill(QColor(207, 8, 12, 255));
    return fallback;
}

} // namespace Ui
