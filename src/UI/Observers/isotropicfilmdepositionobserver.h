/*
 * Binds the thickness-and-material observer template to the isotropic deposition operation and
 * dialog; the inherited update and apply do the work, and no state is added.
 */
#ifndef UI_OBSERVERS_ISOTROPICFILMDEPOSITIONOBSERVER_H
#define UI_OBSERVERS_ISOTROPICFILMDEPOSITIONOBSERVER_H

#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/isotropicdepositiondialog.h"

namespace Ui {
namespace Observers {

class IsotropicFilmDepositionObserver
    : public FilmDialogObserver<Core::Operations::IsotropicFilmDepositionOperation, Ui::Operations::IsotropicDepositionDialog>
{
public:
    using FilmDialogObserver::FilmDialogObserver;
};

} // namespace Observers
} // namespace Ui

#endif
