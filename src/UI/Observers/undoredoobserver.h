#ifndef UI_OBSERVERS_UNDOREDOOBSERVER_H
#define UI_OBSERVERS_UNDOREDOOBSERVER_H

#include "Util/iobserver.h"

#include <QObject>

namespace Ui {
namespace Observers {

// Tells the presenter that the undo or the redo stack changed.
class UndoRedoObserver : public QObject, public Util::IObserver
{
    Q_OBJECT

public:
    UndoRedoObserver();

    void update() override;

signals:
    void stackChanged();
};

} // namespace Observers
} // namespace Ui

#endif
