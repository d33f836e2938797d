#ifndef UI_OBSERVERS_DESTROYMODELEXTRACTIONDIALOGOBSERVER_H
#define UI_OBSERVERS_DESTROYMODELEXTRACTIONDIALOGOBSERVER_H

#include "Util/iobserver.h"

namespace Ui {
namespace Observers {

class RunModelExtractionObserver;

// Closes the model-extraction dialog that its observer opened.
class DestroyModelExtractionDialogObserver : public Util::IObserver
{
public:
    explicit DestroyModelExtractionDialogObserver(RunModelExtractionObserver *opener);
    ~DestroyModelExtractionDialogObserver() override;

    void update() override;

private:
    RunModelExtractionObserver *opener;
};

} // namespace Observers
} // namespace Ui

#endif
