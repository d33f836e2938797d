#ifndef UI_OBSERVERS_DOCUMENTOPENEDOBSERVER_H
#define UI_OBSERVERS_DOCUMENTOPENEDOBSERVER_H

#include "Util/iobserver.h"

namespace Ui {
namespace Observers {

// Opens the file just chosen in a new main window of its own; the window
// the open ran in stays as it was.
class DocumentOpenedObserver : public Util::IObserver
{
public:
    DocumentOpenedObserver();

    void update() override;
};

} // namespace Observers
} // namespace Ui

#endif
