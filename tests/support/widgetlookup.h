#ifndef TESTS_SUPPORT_WIDGETLOOKUP_H
#define TESTS_SUPPORT_WIDGETLOOKUP_H

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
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

template <class T>
T *child(QWidget *parent, const QString &name)
{
    T *widget = parent->findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// The texts of a combo box's items, in order.
inline QStringList itemTexts(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Whether the OK button of the dialog's "buttonBox" is enabled.
inline bool okEnabled(QWidget *dialog)
{
    return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled();
}

#endif
