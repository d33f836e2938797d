#ifndef UI_OPERATIONMAPPER_H
#define UI_OPERATIONMAPPER_H

#include <QObject>
#include <QSignalMapper>
#include <QString>

namespace Ui {

// Turns triggered actions into a text: an operation id in decimal, or a view name.
class OperationMapper : public QObject
{
    Q_OBJECT

public:
    OperationMapper();

    void map(QObject *action, unsigned id);
    void map(QObject *action, const QString &text);

signals:
    void activated(const QString &operationId);

private:
    QSignalMapper mapper;
};

} // namespace Ui

#endif
