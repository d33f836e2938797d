#ifndef UI_BATCHRUN_BATCHSTEPRUNNER_H
#define UI_BATCHRUN_BATCHSTEPRUNNER_H

#include "Core/Operations/stepreader.h"
#include "UI/BatchRun/processdata.h"

#include <QBitArray>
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

// Runs one batch step on the worker: reads and checks every parameter
// before it touches the volume, builds the step's algorithm on its stack,
// runs it, and marks the silicon lattice stale where the step can change
// silicon. A step that fails a check changes nothing and says why.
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
    Outcome runPhotolithography();
    Outcome runSiWetEtching();
    Outcome runMooreDeposition();
    Outcome runMooreEtching();
    Outcome runPlanarization();
    Outcome runSpinCoating();
    Outcome runSaveImage();
    Outcome runCreateSubstrate();
    Outcome runPVD();
    Outcome runSimpleRIE();
    Outcome runIonImplantation();
    Outcome runSiOxidation();

    // Readers: each gives false, with the outcome and reason set, when the
    // parameter is missing, does not convert or lies outside [minimum,
    // maximum] (numbers that are not finite never pass).
    bool readDouble(const QString &name, double minimum, double maximum, double &value);
    bool readFloat(const QString &name, double minimum, double maximum, float &value);
    bool readUnsigned(const QString &name, quint64 minimum, quint64 maximum, unsigned &value);
    bool readInt(const QString &name, int minimum, int maximum, int &value);
    bool readBool(const QString &name, bool &value);
    bool readText(const QString &name, QString &value);
    // A material id the registry holds.
    bool readMaterial(const QString &name, unsigned &id);
    // "<prefix> Mask" with its width and height, as mask bits; its byte
    // count must be width · height.
    bool readMask(const QString &prefix, QBitArray &bits, unsigned &width, unsigned &height);
    bool present(const QString &name);
    Outcome fail(Outcome outcome, const QString &why);
    // The algorithm's own refusal (cell sizes, memory); once it ran, the
    // lattice is marked stale when asked.
    Outcome ran(bool ok, bool stale);
    void markStale(bool stale);

    const ProcessData *step;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    RunProcessesDialog *dialog;
    Core::OperationContext *context;
    Outcome failure;
    QString reason;
    bool partlyChanged;
};

} // namespace Ui

#endif
