#ifndef UI_OBSERVERS_CUTCELLVOLUMEOBSERVER_H
#define UI_OBSERVERS_CUTCELLVOLUMEOBSERVER_H

#include "Util/iobserver.h"

class QWidget;

namespace Core {
class OperationContext;
}

namespace Ui {
namespace Observers {

// Runs the cut dialog for the current cut-planes operation. Its preview
// changes the painter while the dialog is open, so Cancel puts back the box
// the dialog opened with.
class CutCellVolumeObserver : public Util::IObserver
{
public:
    CutCellVolumeObserver(Core::OperationContext *context, QWidget *dialogParent);

    void update() override;

private:
    Core::OperationContext *context;
    QWidget *dialogParent;
};

} // namespace Observers
} // namespace Ui

#endif
