/*
 * Copies the oxidation options from the dialog into the operation, which can be described in two
 * ways: by the process conditions or by the oxide thickness wanted.
 */
#ifndef UI_OBSERVERS_SIOXIDATIONOBSERVER_H
#define UI_OBSERVERS_SIOXIDATIONOBSERVER_H

#include "Core/Operations/SiOxidation/simplesioxidationoperation.h"
#include "UI/Observers/dialogobserver.h"
#include "UI/Operations/simpleoxidationoptionsdialog.h"

namespace Ui {
namespace Observers {

class SiOxidationObserver
    : public DialogObserver<Core::Operations::SimpleSiOxidationOperation, Ui::Operations::SimpleOxidationOptionsDialog>
{
public:
    using DialogObserver::DialogObserver;

protected:
    void apply(Core::Operations::SimpleSiOxidationOperation &operation,
               const Ui::Operations::SimpleOxidationOptionsDialog &dialog) override
    {
        operation.setMicronConversion(dialog.micronConversion());
        // Only one description is written per run. With a time set, time, pressure and temperature
        // are passed and the thickness setter is not called; otherwise only the thickness is.
        if (dialog.isOxidationTimeSet()) {
            operation.setOxidationTime(dialog.oxidationTime());
            operation.setOxidationPressure(dialog.oxidationPressure());
            operation.setOxidationTemperature(dialog.oxidationTemperature());
        } else {
            operation.setOxideThickness(dialog.oxideThickness());
        }
    }
};

} // namespace Observers
} // namespace Ui

#endif
