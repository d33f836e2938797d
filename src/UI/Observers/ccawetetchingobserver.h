/*
 * Binds the shared wet-etch observer template to the continuous wet-etch operation and inherits
 * its constructors, adding no behaviour or state.
 */
#ifndef UI_OBSERVERS_CCAWETETCHINGOBSERVER_H
#define UI_OBSERVERS_CCAWETETCHINGOBSERVER_H

#include "Core/Operations/SiEtching/continouswetetchoperation.h"
#include "UI/Observers/siwetetchobserver.h"

namespace Ui {
namespace Observers {

class CCAWetEtchingObserver : public SiWetEtchObserver<Core::Operations::ContinousWetEtchOperation>
{
public:
    using SiWetEtchObserver::SiWetEtchObserver;
};

} // namespace Observers
} // namespace Ui

#endif
