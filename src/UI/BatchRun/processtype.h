#ifndef UI_BATCHRUN_PROCESSTYPE_H
#define UI_BATCHRUN_PROCESSTYPE_H

#include <QString>

namespace Ui {

// The kinds of batch step. The numbers are stored in process-list files.
enum ProcessType {
    Photolithography = 0,
    SiWetEtching = 1,
    MooreDeposition = 2,
    MooreEtching = 3,
    CVD = 4,
    IsotropicEtching = 5,
    Planarization = 6,
    Electroplating = 7,
    Doping = 8,
    SpinCoating = 9,
    SaveImage = 10,
    CreateSubstrate = 11,
    PVD = 12,
    SimpleRIE = 13,
    IonImplantation = 14,
    SiOxidation = 15,
    UnknownProcess = 16
};

// The kind's name in the batch-run tree; "Unknown process" outside 0 to 15.
QString processTypeName(int type);

} // namespace Ui

#endif
