/*
 * Drives the oxidation of one volume from selection to result. proceed takes the volume and moves
 * to stage 1, the setters store the values, and end settles on one thickness in cell units, runs
 * the process step and reports the change. Either a thickness or a time must be set before end, or
 * it cancels. When both are set, the thickness wins.
 */
#include "Core/Operations/SiOxidation/simplesioxidationoperation.h"

#include "Core/Operations/SiOxidation/simplesioxidation.h"
#include "Core/Operations/processsteps.h"
#include "Core/Operations/iterationcount.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/selectedvolume.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

#include <boost/pointer_cast.hpp>

#include <cmath>

namespace Core {
namespace Operations {

SimpleSiOxidationOperation::SimpleSiOxidationOperation(OperationContext *c)
    : ProcessStep<Operation>("Simple Si Oxidation", OperationIds::SiOxidation, c),
      oxideThickness(0.0), oxidationTime(0.0),
      oxidationTemperature(0.0), oxidationPressure(0.0), cellUnitsPerMicron(1.0), thicknessSet(false),
      timeSet(false), conversionSet(false)
{
}

SimpleSiOxidationOperation::~SimpleSiOxidationOperation() = default;

void SimpleSiOxidationOperation::proceed()
{
    // Once a volume is taken, further calls do nothing.
    if (stage != 0)
        return;
    volume = SelectedVolume::first(*context);
    if (!volume) {
        const auto objects = context->getDocument().getObjects();
        // The cast gives null when the only object is not a cell volume, which leads to the prompt
        // below. The stage is still 0 then, so proceed can be called again after a selection.
        if (objects.size() == 1)
            volume = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(objects[0]);
    }
    if (!volume) {
        SelectedVolume::prompt(*context, this, getName() + ": Select a cell volume and press Enter/Return.");
        return;
    }
    SelectedVolume::release(*context);
    Util::notifyObservers(context->getUpdateObservers());
    context->getConsole().writeMessage(getName() + ": Cell volume selected.");
    stage = 1;
    if (observer) {
        // The local copy keeps the observer alive during update, even if that call replaces the
        // member. The stage is already 1 by then, so calls made from update see the volume as
        // taken.
        const boost::shared_ptr<Util::IObserver> o = observer;
        o->update();
    }
}

// Matters only for a thickness derived from a time; one given directly is not converted.
void SimpleSiOxidationOperation::setMicronConversion(double c)
{
    cellUnitsPerMicron = c;
    conversionSet = true;
}

void SimpleSiOxidationOperation::setOxidationPressure(double atm)
{
    oxidationPressure = atm;
}

void SimpleSiOxidationOperation::setOxidationTemperature(double kelvin)
{
    oxidationTemperature = kelvin;
}

// Only the time has a flag. If the temperature or pressure is left at 0, the thickness becomes NaN
// and end rejects it.
void SimpleSiOxidationOperation::setOxidationTime(double hours)
{
    oxidationTime = hours;
    timeSet = true;
}

void SimpleSiOxidationOperation::setOxideThickness(double t)
{
    oxideThickness = t;
    thicknessSet = true;
}

void SimpleSiOxidationOperation::end()
{
    if (!thicknessSet && !timeSet) {
        cancel();
        return;
    }
    if (!beginEnd(VolumeTakenStage))
        return;
    if (!conversionSet)
        cellUnitsPerMicron = 1.0;
    // A thickness given directly is in cell units already.
    const double x = thicknessSet ? oxideThickness
                                  : DealGrove::compute(oxidationTime, oxidationTemperature, oxidationPressure,
                                                       cellUnitsPerMicron)
                                        .cellUnits;
    // Tested before the run, so a refusal here leaves the cells untouched. NaN fails isfinite.
    if (!(std::isfinite(x) && x > 0.0)) {
        context->getConsole().writeMessage(getName()
                                                + ": The oxide thickness for these values is not a finite "
                                                  "positive number; nothing was oxidised.");
        cancel();
        return;
    }
    const ProcessSteps::SiOxidation::Values values{
        cellUnitsPerMicron, !thicknessSet, oxidationTime, oxidationTemperature, oxidationPressure, oxideThickness};
    if (!ProcessSteps::SiOxidation::run(volume.get(), values)) {
        refuseForMemory();
        return;
    }
    const double m = IterationCount::smallestCellSize(volume->getCellSizeX(), volume->getCellSizeY(),
                                                      volume->getCellSizeZ());
    // The same test as in oxidateTo: with a smallest cell size of 1, a thickness of 0.8 runs
    // successfully but changes no cell, so no change is reported.
    if (x > m)
        context->cellsChangedOutsideUndo(getName());
    finishEnd(ProcessSteps::SiOxidation::siLatticeStale(values));
}

} // namespace Operations
} // namespace Core
