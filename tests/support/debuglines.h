#ifndef TESTS_SUPPORT_DEBUGLINES_H
#define TESTS_SUPPORT_DEBUGLINES_H

#include <QString>
#include <QStringList>

// Switches the debug lines of the named logging categories on ("kelvane.process"),
// the others as by default; no names restores the defaults. A test that reads
// debug lines calls it in initTestCase.
void enableDebugLines(const QStringList &categories);

// From now on, drops the debug lines that no DebugLines collects (steps that
// log a line per thread and step); other messages go on to the handler before.
void dropUncollectedDebugLines();

// Collects the debug lines written, from any thread, while it lives, each as
// "<category>: <message>". Other messages go on to the handler before it.
class DebugLines
{
public:
    DebugLines();
    ~DebugLines();
    QStringList lines() const;
    // The lines that contain the text.
    int count(const QString &text) const;

private:
    DebugLines(const DebugLines &) = delete;
    DebugLines &operator=(const DebugLines &) = delete;
};

#endif
