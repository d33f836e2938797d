#ifndef UI_OBSERVERS_ISOTROPICFILMETCHINGOBSERVER_H
#define UI_OBSERVERS_ISOTROPICFILMETCHINGOBSERVER_H

#include "Util/iobserver.h"

class QWidget;

namespace Core {
class OperationContext;
}

namespace Ui {
namespace Observers {

// Shows the step's option dialog for the current operation and hands the
// values back to it.
class IsotropicFilmEtchingObserver : public Util::IObserver
{
public:
    IsotropicFilmEtchingObserver(Core::OperationContext *context, QWidget *dialogParent);
    ~IsotropicFilmEtchingObserver() override;

    void update() override;

private:
    Core::OperationContext *context;
    QWidget *dialogParent;
};

} // namespace Observers
} // namespace Ui

#endif
