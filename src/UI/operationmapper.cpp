#include "UI/operationmapper.h"

namespace Ui {

OperationMapper::OperationMapper()
    : QObject(nullptr)
    , mapper(this)
{
    connect(&mapper, &QSignalMapper::mappedString, this, &OperationMapper::activated);
}

void OperationMapper::map(QObject *action, unsigned id)
{
    map(action, QString::number(id, 10));
}

void OperationMapper::map(QObject *action, const QString &text)
{
    // Actions arrive as plain QObjects, so their signal is looked up by name.
    connect(action, SIGNAL(triggered()), &mapper, SLOT(map()));
    mapper.setMapping(action, text);
}

} // namespace Ui
