#ifndef UI_OBSERVERS_DOCUMENTOPENEDOBSERVER_H
#define UI_OBSERVERS_DOCUMENTOPENEDOBSERVER_H

#include "Util/iobserver.h"

namespace Core {
class OperationContext;
}

namespace Ui {
namespace Observers {

// Opens the file just chosen in a new main window of its own; the window
// the open ran in stays as it was. A file that cannot be read makes no
// window: its console lines go to the console of the window the open ran in.
class DocumentOpenedObserver : public Util::IObserver
{
public:
    explicit DocumentOpenedObserver(Core::OperationContext *origin = nullptr);

    void update() override;

private:
    Core::OperationContext *origin;
};

} // namespace Observers
} // namespace Ui

#endif
