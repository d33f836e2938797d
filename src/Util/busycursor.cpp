#include "Util/busycursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace Util {

int BusyCursor::depth = 0;

BusyCursor::BusyCursor(bool show)
    : shown(false)
{
    if (!show)
        return;
    QGuiApplication *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // The cursor belongs to the main thread; a worker's rebuild shows nothing.
    if (!app || QThread::currentThread() != app->thread())
        return;
    shown = true;
    if (depth++ == 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (shown && --depth == 0)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace Util
