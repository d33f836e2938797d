/*
 * Binds the shared wet-etch observer template to the atomistic wet-etching operation and inherits
 * its constructors, adding no behaviour or state.
 */
#ifndef UI_OBSERVERS_ATOMICSIBCAETCHOBSERVER_H
#define UI_OBSERVERS_ATOMICSIBCAETCHOBSERVER_H

#include "Core/Operations/SiEtching/atomisticsiwetetchingoperation.h"
#include "UI/Observers/siwetetchobserver.h"

namespace Ui {
namespace Observers {

class AtomicSiBCAEtchObserver : public SiWetEtchObserver<Core::Operations::AtomisticSiWetEtchingOperation>
{
public:
    using SiWetEtchObserver::SiWetEtchObserver;
};

} // namespace Observers
} // namespace Ui

#endif
