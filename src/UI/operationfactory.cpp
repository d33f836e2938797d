#include "UI/operationfactory.h"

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
#include "UI/mainwindow.h"
#include "UI/mainwindowpresenter.h"

namespace Ui {

namespace {

// The operation of a row, built with the context.
template <class Op>
boost::shared_ptr<Core::Operations::Operation> withoutObserver(Core::OperationContext *context)
{
    return boost::shared_ptr<Core::Operations::Operation>(new Op(context));
}

// The operation of a row with the row's observer stored in it; the operation
// keeps this observer for as long as it lives.
template <class Op>
boost::shared_ptr<Core::Operations::Operation> withObserver(Core::OperationContext *context,
                                                            Util::IObserver *observer)
{
    boost::shared_ptr<Op> operation(new Op(context));
    operation->setObserver(boost::shared_ptr<Util::IObserver>(observer));
    return operation;
}

} // namespace

OperationFactory::OperationFactory(MainWindowPresenter *presenter)
    : presenter(presenter)
{
}

boost::shared_ptr<Core::Operations::Operation> OperationFactory::createOperation(unsigned id)
{
    using namespace Core::Operations;
    // Taken afresh for every creation; the observers use the window as their dialogs' parent.
    Core::OperationContext *context = &presenter->getOperationContext();
    QWidget *dialogParent = presenter->getMainWindow();
    MainWindow *window = qobject_cast<MainWindow *>(dialogParent);

    switch (id) {
    case 1:
        return withoutObserver<CopyObject>(context);
    case 2:
        return withObserver<CreateSubstrateOperation>(context,
                                                      new Observers::CreateSubstrateObserver(context, dialogParent));
    case 3:
        return withObserver<IonImplantationOperation>(
            context, new Observers::IonImplantationOptionsObserver(context, dialogParent));
    case 4:
        return withoutObserver<DeleteObject>(context);
    case 6:
        return withObserver<ChangeTotalVolumeVisualizationOptions>(
            context, new Observers::ChangeTotalVolumeViewOptionsObserver(context, dialogParent));
    case 7:
        return withoutObserver<MoveObject>(context);
    case 8:
        return withObserver<ExtractFilm>(context, new Observers::ExtractFilmObserver(context, dialogParent));
    case 9:
        return withObserver<SaveDocumentOperation>(context, new Observers::DocumentSavedObserver(window));
    case 10:
        return withObserver<SaveDocumentAsOperation>(context, new Observers::DocumentSavedObserver(window));
    case 11:
        return withObserver<OpenDocumentOperation>(context, new Observers::DocumentOpenedObserver(context));
    case 12:
        return withObserver<GlueSubstrateOperation>(context,
                                                    new Observers::GlueSubstrateObserver(context, dialogParent));
    case 13:
        return withObserver<IsotropicFilmDepositionOperation>(
            context, new Observers::IsotropicFilmDepositionObserver(context, dialogParent));
    case 14:
        return withObserver<IsotropicFilmEtchingOperation>(
            context, new Observers::IsotropicFilmEtchingObserver(context, dialogParent));
    case 15:
        return withObserver<ElectrodepositionOperation>(
            context, new Observers::ElectrodepositionObserver(context, dialogParent));
    case 16:
        return withObserver<CutCellVolumeOperation>(context, new Observers::CutCellVolumeObserver(context, dialogParent));
    case 17:
        return withObserver<DopingOperation>(context, new Observers::DopingOptionsObserver(context, dialogParent));
    case 18:
        return withObserver<MooreNeighborhoodDepositionOperation>(
            context, new Observers::MooreDepositionObserver(context, dialogParent));
    case 19:
        return withObserver<MooreNeighborhoodEtchingOperation>(
            context, new Observers::MooreEtchingObserver(context, dialogParent));
    case 20:
        return withObserver<PhotolithographyOperation>(
            context, new Observers::PhotolithographyObserver(context, dialogParent));
    case 22:
        return withObserver<PlanarizationOperation>(context,
                                                    new Observers::PlanarizationObserver(context, dialogParent));
    case 23:
        return withObserver<SpinCoatingOperation>(context, new Observers::SpinCoatingObserver(context, dialogParent));
    case 24:
        return withObserver<SelectVolumesOperation>(context, new Observers::BatchRunObserver(context, window));
    case 26:
        return withObserver<SimpleSiOxidationOperation>(context,
                                                        new Observers::SiOxidationObserver(context, dialogParent));
    case 27:
        return withObserver<AnisotropicFilmDepositionOperation>(context,
                                                                new Observers::CVDObserver(context, dialogParent));
    case 28:
        return withObserver<AtomisticSiWetEtchingOperation>(
            context, new Observers::AtomicSiBCAEtchObserver(context, dialogParent));
    case 29:
        return withObserver<ContinousWetEtchOperation>(context,
                                                       new Observers::CCAWetEtchingObserver(context, dialogParent));
    case 30:
        return withObserver<SimpleReactiveIonEtchingOperation>(
            context, new Observers::SimpleRIEObserver(context, dialogParent));
    case 1000: {
        // The observer needs the operation: it hands it the dialog's closer first.
        boost::shared_ptr<RunModelExtraction> operation(new RunModelExtraction(context));
        operation->setObserver(boost::shared_ptr<Util::IObserver>(
            new Observers::RunModelExtractionObserver(context, dialogParent, operation.get())));
        return operation;
    }
    default:
        // 0, 5, 21, 25, 31 to 999 and above 1000 create nothing, and so do the
        // ids whose operation is not part of the program yet.
        return boost::shared_ptr<Operation>();
    }
}

} // namespace Ui
