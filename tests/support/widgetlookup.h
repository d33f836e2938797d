#ifndef TESTS_SUPPORT_WIDGETLOOKUP_H
#define TESTS_SUPPORT_WIDGETLOOKUP_H

#include <QWidget>

#include <cstdlib>

// The child of that object name; a test without it cannot go on.
template <class T>
T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

#endif
