/*
 * Routes Qt's messages through handlers that share state at file scope. While a DebugLines lives,
 * debug messages go into its list; the rest pass down to the handler that was installed before.
 */
#include "debuglines.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex mutex;
QStringList *collected = nullptr;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg) {
        // Messages may come from several threads. The lock ends with this block, so the previous
        // handler is called without holding it.
        QMutexLocker lock(&mutex);
        if (collected) {
            collected->append(QString::fromLatin1(context.category ? context.category : "default") + ": " + message);
            return;
        }
    }
    if (previous)
        previous(type, context, message);
}
QtMessageHandler beforeDropping = nullptr;

void drop(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && beforeDropping)
        beforeDropping(type, context, message);
}
} // namespace

void dropUncollectedDebugLines()
{
    beforeDropping = qInstallMessageHandler(drop);
}

void enableDebugLines(const QStringList &categories)
{
    QStringList rules;
    for (const QString &c : categories)
        rules << c + ".debug=true";
    QLoggingCategory::setFilterRules(rules.join('\n'));
}

DebugLines::DebugLines()
{
    QMutexLocker lock(&mutex);
    collected = new QStringList;
    previous = qInstallMessageHandler(collect);
}

DebugLines::~DebugLines()
{
    // The handler goes first, then the list under the lock: a thread still inside collect() either
    // finishes its append or finds null.
    qInstallMessageHandler(previous);
    QMutexLocker lock(&mutex);
    delete collected;
    collected = nullptr;
}

QStringList DebugLines::lines() const
{
    QMutexLocker lock(&mutex);
    return *collected;
}

int DebugLines::count(const QString &text) const
{
    int n = 0;
    for (const QString &l : lines())
        n += l.contains(text) ? 1 : 0;
    return n;
}
