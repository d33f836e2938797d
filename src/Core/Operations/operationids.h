#ifndef CORE_OPERATIONS_OPERATIONIDS_H
#define CORE_OPERATIONS_OPERATIONIDS_H

namespace Core {
namespace Operations {

// The ids that the menu actions, the operation factory and the operations
// share, named after the action that carries them. Every other id creates
// nothing and only cancels the current operation.
struct OperationIds
{
    static constexpr unsigned Copy = 1;
    static constexpr unsigned CreateSubstrate = 2;
    static constexpr unsigned IonImplantation = 3;
    static constexpr unsigned Delete = 4;
    static constexpr unsigned ChangeViewingOptions = 6;
    static constexpr unsigned Move = 7;
    static constexpr unsigned ExtractFilm = 8;
    static constexpr unsigned Save = 9;
    static constexpr unsigned SaveAs = 10;
    static constexpr unsigned Open = 11;
    static constexpr unsigned GlueSubstrate = 12;
    static constexpr unsigned CVD = 13;
    static constexpr unsigned IsotropicFilmEtching = 14;
    static constexpr unsigned Electrodeposition = 15;
    static constexpr unsigned CutCellVolume = 16;
    static constexpr unsigned Doping = 17;
    static constexpr unsigned MooreDeposition = 18;
    static constexpr unsigned MooreEtching = 19;
    static constexpr unsigned Photolithography = 20;
    static constexpr unsigned Planarization = 22;
    static constexpr unsigned SpinCoating = 23;
    static constexpr unsigned BatchRun = 24;
    static constexpr unsigned SiOxidation = 26;
    static constexpr unsigned PVD = 27;
    static constexpr unsigned BCAWetEtching = 28;
    static constexpr unsigned ContinuousWetEtching = 29;
    static constexpr unsigned SimpleRIE = 30;
    static constexpr unsigned ModelExtraction = 1000;

    // Every operation reports the id that creates it as its type, but for
    // these two: the cut planes report the substrate's and the PVD the CVD's.
    static constexpr unsigned CutCellVolumeType = CreateSubstrate;
    static constexpr unsigned PVDType = CVD;
};

} // namespace Operations
} // namespace Core

#endif
