/*
 * Passes the chosen material and the invert flag to the film extraction on OK, and cancels the
 * extraction otherwise.
 */
#ifndef UI_OBSERVERS_EXTRACTFILMOBSERVER_H
#define UI_OBSERVERS_EXTRACTFILMOBSERVER_H

#include "Core/Operations/extractfilm.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/extractfilmdialog.h"

namespace Ui {
namespace Observers {

class ExtractFilmObserver : public DialogObserver<Core::Operations::ExtractFilm, Ui::Operations::ExtractFilmDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    void apply(Core::Operations::ExtractFilm &operation, const Ui::Operations::ExtractFilmDialog &dialog) override
    {
        operation.setMaterial(int(dialog.material()));
        operation.setInvert(dialog.invertFilm());
    }
    // The base hook is empty, so without this override a dismissed dialog would leave the
    // operation neither ended nor cancelled.
    void rejected(Core::Operations::ExtractFilm &operation) override { operation.cancel(); }
};

} // namespace Observers
} // namespace Ui

#endif
