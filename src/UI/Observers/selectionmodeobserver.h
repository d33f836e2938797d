#ifndef UI_OBSERVERS_SELECTIONMODEOBSERVER_H
#define UI_OBSERVERS_SELECTIONMODEOBSERVER_H

#include "Util/iobserver.h"

class QAction;

namespace Core {
class Selection;
}

namespace Ui {
namespace Observers {

// Keeps the Select action checked exactly while the selection mode is on.
class SelectionModeObserver : public Util::IObserver
{
public:
    SelectionModeObserver(QAction *action, Core::Selection *selection);

    void update() override;

private:
    QAction *action;
    Core::Selection *selection;
};

} // namespace Observers
} // namespace Ui

#endif
