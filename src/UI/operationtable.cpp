/*
 * Binds operation ids to a menu action, a function that builds the operation and, for most rows, a
 * function that builds its observer. The makers share two fixed signatures, so a row is plain
 * data: pointers to functions and template instantiations. A caller finds a row by id and calls
 * its make with that row's own observe. make creates the operation on the context it is given,
 * then has observe build the observer and stores it in the operation. Until make is called no
 * operation or observer exists.
 */
#include "UI/operationtable.h"

#include "Core/Operations/MooreNeighborhood/mooreneighborhooddepositionoperation.h"
#include "Core/Operations/MooreNeighborhood/mooreneighborhoodetchingoperation.h"
#include "Core/Operations/Planarization/planarizationoperation.h"
#include "Core/Operations/ReactiveIonEtching/simplereactiveionetchingoperation.h"
#include "Core/Operations/SiEtching/atomisticsiwetetchingoperation.h"
#include "Core/Operations/SiEtching/continouswetetchoperation.h"
#include "Core/Operations/SiOxidation/simplesioxidationoperation.h"
#include "Core/Operations/anisotropicfilmdepositionoperation.h"
#include "Core/Operations/changetotalvolumevisualizationoptions.h"
#include "Core/Operations/copyobject.h"
#include "Core/Operations/createsubstrateoperation.h"
#include "Core/Operations/cutcellvolumeoperation.h"
#include "Core/Operations/deleteobject.h"
#include "Core/Operations/dopingoperation.h"
#include "Core/Operations/electrodepositionoperation.h"
#include "Core/Operations/extractfilm.h"
#include "Core/Operations/gluesubstrateoperation.h"
#include "Core/Operations/ionimplantationoperation.h"
#include "Core/Operations/isotropicfilmdepositionoperation.h"
#include "Core/Operations/isotropicfilmetchingoperation.h"
#include "Core/Operations/moveobject.h"
#include "Core/Operations/opendocumentoperation.h"
#include "Core/Operations/operationids.h"
#include "Core/Operations/photolithographyoperation.h"
#include "Core/Operations/runmodelextraction.h"
#include "Core/Operations/savedocumentasoperation.h"
#include "Core/Operations/savedocumentoperation.h"
#include "Core/Operations/selectvolumesoperation.h"
#include "Core/Operations/spincoatingoperation.h"
#include "UI/Observers/atomicsibcaetchobserver.h"
#include "UI/Observers/batchrunobserver.h"
#include "UI/Observers/ccawetetchingobserver.h"
#include "UI/Observers/changetotalvolumeviewoptionsobserver.h"
#include "UI/Observers/createsubstrateobserver.h"
#include "UI/Observers/cutcellvolumeobserver.h"
#include "UI/Observers/cvdobserver.h"
#include "UI/Observers/documentopenedobserver.h"
#include "UI/Observers/documentsavedobserver.h"
#include "UI/Observers/dopingoptionsobserver.h"
#include "UI/Observers/electrodepositionobserver.h"
#include "UI/Observers/extractfilmobserver.h"
#include "UI/Observers/gluesubstrateobserver.h"
#include "UI/Observers/ionimplantationoptionsobserver.h"
#include "UI/Observers/isotropicfilmdepositionobserver.h"
#include "UI/Observers/isotropicfilmetchingobserver.h"
#include "UI/Observers/mooredepositionobserver.h"
#include "UI/Observers/mooreetchingobserver.h"
#include "UI/Observers/photolithographyobserver.h"
#include "UI/Observers/planarizationobserver.h"
#include "UI/Observers/runmodelextractionobserver.h"
#include "UI/Observers/simplerieobserver.h"
#include "UI/Observers/sioxidationobserver.h"
#include "UI/Observers/spincoatingobserver.h"
#include "ui_mainwindow.h"

namespace Ui {

namespace {

using namespace Core::Operations;
using namespace Observers;
typedef OperationTable::Parents Parents;
typedef MainWindowForm Form;

// For operations that run without an observer, such as Copy, Delete and Move. The second parameter
// is unnamed and unused; it is there so that the instantiation fits OperationMaker, and rows with
// this maker can leave observe null.
template <class Op>
boost::shared_ptr<Operation> alone(const Parents &parents, OperationTable::ObserverMaker)
{
    return boost::shared_ptr<Operation>(new Op(parents.context));
}

// The operation keeps this observer for as long as it lives.
template <class Op>
boost::shared_ptr<Operation> observed(const Parents &parents, OperationTable::ObserverMaker observe)
{
    // Held as Op, not as Operation, so that setObserver is looked up in the concrete class. The
    // pointer owns the operation from here on, so an exception while the observer is made still
    // frees it.
    boost::shared_ptr<Op> operation(new Op(parents.context));
    // The operation must exist first, because an observer may need its address. observe gets a raw
    // pointer that adds no reference: an observer holding a shared_ptr to the operation that owns
    // it would form a cycle, and neither would be freed. observe is called without a null check,
    // so each row with this maker has to name an observer maker.
    operation->setObserver(boost::shared_ptr<Util::IObserver>(observe(parents, operation.get())));
    // The conversion to the base pointer shares the same reference count, and the object is still
    // deleted as an Op.
    return operation;
}

// Fits observers whose constructor takes the context and a parent widget; those with other needs
// have their own function below. The result is a bare new object that the caller has to take over,
// as observed does at once.
template <class Observer>
Util::IObserver *dialogObserver(const Parents &parents, Operation *)
{
    return new Observer(parents.context, parents.dialogParent);
}

// Serves both the Save and the SaveAs row. The observer takes the MainWindow itself, not the plain
// widget that parents dialogs.
Util::IObserver *savedObserver(const Parents &parents, Operation *)
{
    return new DocumentSavedObserver(parents.window);
}

// Needs the context alone, so neither the dialog parent nor the window is passed on.
Util::IObserver *openedObserver(const Parents &parents, Operation *)
{
    return new DocumentOpenedObserver(parents.context);
}

// Takes the MainWindow as its second argument, where dialogObserver would pass a plain QWidget.
Util::IObserver *batchRunObserver(const Parents &parents, Operation *)
{
    return new BatchRunObserver(parents.context, parents.window);
}

// Built with its operation, which it hands the dialog's closer.
Util::IObserver *modelExtractionObserver(const Parents &parents, Operation *operation)
{
    // The cast is unchecked. It holds because the ModelExtraction row alone uses this maker and
    // pairs it with observed<RunModelExtraction>; beside another operation type it would be
    // undefined behaviour.
    return new RunModelExtractionObserver(parents.context, parents.dialogParent,
                                          static_cast<RunModelExtraction *>(operation));
}

} // namespace

const std::vector<OperationTable::Row> &OperationTable::rows()
{
    typedef OperationIds Id;
    // Built on the first call and shared by all later ones. The action is a pointer to member, not
    // a QAction, so the table needs no window and a caller applies it to its own form. Names do
    // not always match across a row: PVD pairs AnisotropicFilmDepositionOperation with
    // CVDObserver, while CVD uses the IsotropicFilmDeposition pair.
    static const std::vector<Row> table = {
        {Id::Copy, &Form::actionCopy, alone<CopyObject>, nullptr},
        {Id::CreateSubstrate, &Form::actionCreate_Substrate, observed<CreateSubstrateOperation>,
         dialogObserver<CreateSubstrateObserver>},
        {Id::IonImplantation, &Form::actionIon_Implantation, observed<IonImplantationOperation>,
         dialogObserver<IonImplantationOptionsObserver>},
        {Id::Delete, &Form::actionDelete, alone<DeleteObject>, nullptr},
        {Id::ChangeViewingOptions, &Form::actionChange_Viewing_Options, observed<ChangeTotalVolumeVisualizationOptions>,
         dialogObserver<ChangeTotalVolumeViewOptionsObserver>},
        {Id::Move, &Form::actionMove, alone<MoveObject>, nullptr},
        {Id::ModelExtraction, &Form::actionModel_Extraction, observed<RunModelExtraction>, modelExtractionObserver},
        {Id::ExtractFilm, &Form::actionExtract_Film, observed<ExtractFilm>, dialogObserver<ExtractFilmObserver>},
        {Id::Save, &Form::actionSave, observed<SaveDocumentOperation>, savedObserver},
        {Id::SaveAs, &Form::actionSave_as, observed<SaveDocumentAsOperation>, savedObserver},
        {Id::Open, &Form::actionOpen, observed<OpenDocumentOperation>, openedObserver},
        {Id::GlueSubstrate, &Form::actionGlue_Substrate, observed<GlueSubstrateOperation>,
         dialogObserver<GlueSubstrateObserver>},
        {Id::CVD, &Form::actionCVD, observed<IsotropicFilmDepositionOperation>,
         dialogObserver<IsotropicFilmDepositionObserver>},
        {Id::IsotropicFilmEtching, &Form::actionIsotropic_Film_Etching, observed<IsotropicFilmEtchingOperation>,
         dialogObserver<IsotropicFilmEtchingObserver>},
        {Id::Electrodeposition, &Form::actionElectrodeposition, observed<ElectrodepositionOperation>,
         dialogObserver<ElectrodepositionObserver>},
        {Id::CutCellVolume, &Form::actionCut_Cell_Volume, observed<CutCellVolumeOperation>,
         dialogObserver<CutCellVolumeObserver>},
        {Id::Doping, &Form::actionDoping, observed<DopingOperation>, dialogObserver<DopingOptionsObserver>},
        {Id::MooreDeposition, &Form::actionMoore_Deposition, observed<MooreNeighborhoodDepositionOperation>,
         dialogObserver<MooreDepositionObserver>},
        {Id::MooreEtching, &Form::actionMoore_Etching, observed<MooreNeighborhoodEtchingOperation>,
         dialogObserver<MooreEtchingObserver>},
        {Id::Photolithography, &Form::actionPhotolithography, observed<PhotolithographyOperation>,
         dialogObserver<PhotolithographyObserver>},
        {Id::BCAWetEtching, &Form::actionBCA_Wet_Etching, observed<AtomisticSiWetEtchingOperation>,
         dialogObserver<AtomicSiBCAEtchObserver>},
        {Id::Planarization, &Form::actionPlanarization, observed<PlanarizationOperation>,
         dialogObserver<PlanarizationObserver>},
        {Id::SpinCoating, &Form::actionSpin_Coating, observed<SpinCoatingOperation>,
         dialogObserver<SpinCoatingObserver>},
        {Id::SiOxidation, &Form::actionSi_Oxidation, observed<SimpleSiOxidationOperation>,
         dialogObserver<SiOxidationObserver>},
        {Id::PVD, &Form::actionPVD, observed<AnisotropicFilmDepositionOperation>, dialogObserver<CVDObserver>},
        {Id::SimpleRIE, &Form::actionSimple_RIE, observed<SimpleReactiveIonEtchingOperation>,
         dialogObserver<SimpleRIEObserver>},
        {Id::ContinuousWetEtching, &Form::actionContinuous_Wet_Etching, observed<ContinousWetEtchOperation>,
         dialogObserver<CCAWetEtchingObserver>},
        {Id::BatchRun, &Form::actionBatch_Run, observed<SelectVolumesOperation>, batchRunObserver},
    };
    return table;
}

// The result points into the static table, so it stays valid between calls and is not the caller's
// to delete. The first match wins, so a second row with the same id would never be found.
const OperationTable::Row *OperationTable::find(unsigned id)
{
    // The reference matters: with a copy, the returned address would be that of a local already
    // gone.
    for (const Row &row : rows())
        if (row.id == id)
            return &row;
    return nullptr;
}

} // namespace Ui
