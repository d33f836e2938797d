#ifndef UI_OBSERVERS_DOCUMENTSAVEDOBSERVER_H
#define UI_OBSERVERS_DOCUMENTSAVEDOBSERVER_H

#include "Util/iobserver.h"

namespace Ui {

class MainWindow;

namespace Observers {

// Shows the saved document's file name in its window's title.
class DocumentSavedObserver : public Util::IObserver
{
public:
    explicit DocumentSavedObserver(MainWindow *window);

    void update() override;

private:
    MainWindow *window;
};

} // namespace Observers
} // namespace Ui

#endif
