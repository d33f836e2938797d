/*
 * Binds the thickness-and-material observer template to the isotropic etching operation and
 * dialog; the inherited update and apply do the work, and no state is added.
 */
#ifndef UI_OBSERVERS_ISOTROPICFILMETCHINGOBSERVER_H
#define UI_OBSERVERS_ISOTROPICFILMETCHINGOBSERVER_H

#include "Core/Operations/isotropicfilmetchingoperation.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/isotropicetchingdialog.h"

namespace Ui {
namespace Observers {

class IsotropicFilmEtchingObserver
    : public FilmDialogObserver<Core::Operations::IsotropicFilmEtchingOperation, Ui::Operations::IsotropicEtchingDialog>
{
public:
    using FilmDialogObserver::FilmDialogObserver;
};

} // namespace Observers
} // namespace Ui

#endif
