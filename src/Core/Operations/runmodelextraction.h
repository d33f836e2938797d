#ifndef CORE_OPERATIONS_RUNMODELEXTRACTION_H
#define CORE_OPERATIONS_RUNMODELEXTRACTION_H

#include "Core/Operations/operation.h"

#include <QString>

#include <boost/shared_ptr.hpp>

namespace Model {
namespace Automaton {
class TotalVolume;
}
namespace ModelExtraction {
class ExtractedModel;
class IStructure;
} // namespace ModelExtraction
} // namespace Model

namespace Util {
class IObserver;
}

namespace Core {

class OperationContext;

namespace Operations {

// "Extract Model": once a cell volume is chosen, its observer opens the
// modeless extraction dialog, whose buttons run the three steps on demand:
// the envelopes (shown in place of the volume), the cantilever beams (shown
// beside it) and the netlist. Closing the dialog ends the operation; the
// previews then leave the document. Not undoable.
class RunModelExtraction : public Operation
{
public:
    enum State { WaitingForVolume = 0, DialogOpen = 1, Finished = 2 };

    explicit RunModelExtraction(OperationContext *context);
    ~RunModelExtraction() override;

    void proceed() override;
    void cancel() override;
    void end() override;

    // Each does nothing unless the dialog is open and the step before ran.
    void runStepOne();
    void runStepTwo();
    // The netlist, or an empty string when no beam was found.
    QString runStepThree();
    // Writes the text to the file through a save file, so a failed write
    // leaves an existing file as it was; false when it could not be written.
    bool saveNetlist(const QString &fileName, const QString &text);

    void setObserver(const boost::shared_ptr<Util::IObserver> &observer);
    void setDestroyDialogObserver(const boost::shared_ptr<Util::IObserver> &observer);

    int getState() const { return state; }
    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const { return volume; }
    boost::shared_ptr<Model::ModelExtraction::ExtractedModel> getPreviewOne() const { return previewOne; }
    boost::shared_ptr<Model::ModelExtraction::ExtractedModel> getPreviewTwo() const { return previewTwo; }

private:
    // Takes both previews out of the document and shows the volume again.
    void removePreviews();

    int state;
    OperationContext *context;
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    boost::shared_ptr<Model::ModelExtraction::ExtractedModel> previewOne;
    boost::shared_ptr<Model::ModelExtraction::ExtractedModel> previewTwo;
    boost::shared_ptr<Model::ModelExtraction::ExtractedModel> preprocessedModel;
    boost::shared_ptr<Model::ModelExtraction::IStructure> structure;
    boost::shared_ptr<Util::IObserver> dialogObserver;
    boost::shared_ptr<Util::IObserver> closeDialogObserver;
    bool stepTwoRun;
    bool netlistWritten;
};

} // namespace Operations
} // namespace Core

#endif
