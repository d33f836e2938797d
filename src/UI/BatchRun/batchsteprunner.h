#ifndef UI_BATCHRUN_BATCHSTEPRUNNER_H
#define UI_BATCHRUN_BATCHSTEPRUNNER_H

#include "Core/Operations/stepreader.h"
#include "UI/BatchRun/processdata.h"

#include <QString>

#include <boost/shared_ptr.hpp>

namespace Core {
class OperationContext;
namespace Operations {
class StepDefinition;
}
} // namespace Core

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Ui {

class RunProcessesDialog;

// Runs one batch step on the worker through the step's definition, which
// reads and checks every parameter before it touches the volume, runs the
// step's algorithm and marks the silicon lattice stale where the step can
// change silicon; "Save Image" is no process step and is run here. A step
// that fails a check changes nothing and says why.
class BatchStepRunner
{
public:
    enum Outcome {
        Done = Core::Operations::StepReader::Done,
        MissingParameter = Core::Operations::StepReader::MissingParameter,
        NotConvertible = Core::Operations::StepReader::NotConvertible,
        KindOutOfRange = Core::Operations::StepReader::KindOutOfRange,
        Refused = Core::Operations::StepReader::Refused
    };

    BatchStepRunner(const ProcessData *step, const boost::shared_ptr<Model::Automaton::TotalVolume> &volume,
                    RunProcessesDialog *dialog, Core::OperationContext *context);

    Outcome run();
    // Why the step did not run; empty when it did.
    QString getReason() const { return reason; }
    // A wet etch that ran short of memory keeps what it etched.
    bool changedCellsAnyway() const { return partlyChanged; }

private:
    // A step through its definition.
    Outcome runDefinition(const Core::Operations::StepDefinition &definition);
    Outcome runSaveImage();
    Outcome fail(Outcome outcome, const QString &why);

    const ProcessData *step;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    RunProcessesDialog *dialog;
    Core::OperationContext *context;
    QString reason;
    bool partlyChanged;
};

} // namespace Ui

#endif
