/*
 * Builds a new cell volume holding a box or a sphere of one material and adds it to the document.
 * The stage steers the order: at 0 proceed only notifies the observer, setSphere or setBox raises
 * it to 1, and the following proceed moves it to 2 and runs the end. The built volume stays with
 * the operation, so undo and redo take out and put back the same object.
 */
#include "Core/Operations/createsubstrateoperation.h"

#include "Core/Operations/operationids.h"
#include "Core/Operations/processsteps.h"
#include "Core/Operations/substratebuilder.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"

#include <string>

namespace Core {
namespace Operations {

CreateSubstrateOperation::CreateSubstrateOperation(OperationContext *c)
    : ObjectOperation("Create Substrate", OperationIds::CreateSubstrate),
      context(c), material(0), sizeX(0), sizeY(0), sizeZ(0),
      boxSizeX(0), boxSizeY(0), boxSizeZ(0), cornerX(0), cornerY(0), cornerZ(0), radius(0),
      centreX(0), centreY(0), centreZ(0), sphere(false), stage(0)
{
}

CreateSubstrateOperation::~CreateSubstrateOperation() = default;

void CreateSubstrateOperation::setObserver(const boost::shared_ptr<Util::IObserver> &o)
{
    observer = o;
}

void CreateSubstrateOperation::setSphere(int m, int sx, int sy, int sz, Util::Vector3D p, int cx, int cy, int cz,
                                         int r)
{
    material = m;
    sizeX = sx;
    sizeY = sy;
    sizeZ = sz;
    position = p;
    centreX = cx;
    centreY = cy;
    centreZ = cz;
    radius = r;
    // The flag tells the builder which shape to use; the box fields keep their earlier values, and
    // setBox likewise leaves centre and radius alone. The later of the two calls decides.
    sphere = true;
    stage = 1;
}

void CreateSubstrateOperation::setBox(int m, int sx, int sy, int sz, Util::Vector3D p, int cx, int cy, int cz,
                                      int bx, int by, int bz)
{
    material = m;
    sizeX = sx;
    sizeY = sy;
    sizeZ = sz;
    position = p;
    cornerX = cx;
    cornerY = cy;
    cornerZ = cz;
    boxSizeX = bx;
    boxSizeY = by;
    boxSizeZ = bz;
    sphere = false;
    stage = 1;
}

void CreateSubstrateOperation::proceed()
{
    switch (stage) {
    case 0:
        if (observer) {
            // The local pointer keeps the observer alive until update returns, even if the call
            // replaces the member through setObserver.
            const boost::shared_ptr<Util::IObserver> o = observer;
            o->update();
        }
        break;
    case 1:
        // The end does nothing at another stage, so this must come first. It also makes a further
        // proceed fall into the default branch, which keeps a second volume from being built.
        stage = 2;
        end();
        break;
    default:
        break;
    }
}

void CreateSubstrateOperation::end()
{
    if (stage != 2)
        return;
    SubstrateBuilder builder = ProcessSteps::CreateSubstrate::builder(
        {material, unsigned(sizeX), unsigned(sizeY), unsigned(sizeZ), position, sphere, centreX, centreY, centreZ,
         radius, unsigned(cornerX), unsigned(cornerY), unsigned(cornerZ), unsigned(boxSizeX), unsigned(boxSizeY),
         unsigned(boxSizeZ)});
    IConsole &console = context->getConsole();
    // The limit is checked before build, so an oversized request is turned down without trying to
    // allocate its cells.
    if (!builder.fitsLimit()) {
        console.writeMessage("Create Substrate: the volume of " + std::to_string(builder.cellCount())
                             + " cells exceeds the limit of "
                             + std::to_string(Model::Automaton::TotalVolume::MaxCellCount)
                             + " cells; no substrate was created.");
        context->operationCanceled(this);
        return;
    }
    volume = builder.build();
    // The size has passed the limit by now, so an empty result is reported as a lack of memory.
    // The document has not been touched yet and needs no clean-up.
    if (!volume) {
        console.writeMessage("Create Substrate: not enough memory for a volume of "
                             + std::to_string(builder.cellCount()) + " cells; no substrate was created.");
        context->operationCanceled(this);
        return;
    }
    // The painter is rebuilt before the document receives the volume, so its faces are ready by
    // the time it is added.
    volume->getPainter().rebuild();
    context->getDocument().addObject(volume);
    console.writeMessage("Create Substrate: substrate created successfully.");
    context->operationEnded(this);
}

void CreateSubstrateOperation::cancel()
{
    context->operationCanceled(this);
}

int CreateSubstrateOperation::undo()
{
    context->getDocument().removeObject(volume);
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

int CreateSubstrateOperation::redo()
{
    context->getDocument().addObject(volume);
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

} // namespace Operations
} // namespace Core
