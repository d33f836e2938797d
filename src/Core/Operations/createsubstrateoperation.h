/*
 * Declares an operation that is filled in by one of two setters and then run by proceed. The
 * setters are alternatives: each stores its own shape's values and the flag that tells end which
 * set to use, and the last call wins. The result stays available through getVolume.
 */
#ifndef CORE_OPERATIONS_CREATESUBSTRATEOPERATION_H
#define CORE_OPERATIONS_CREATESUBSTRATEOPERATION_H

#include "Core/Operations/objectoperation.h"
#include "Util/vector3d.h"

#include <boost/shared_ptr.hpp>

namespace Model {
namespace Automaton {
class TotalVolume;
}
} // namespace Model

namespace Util {
class IObserver;
}

namespace Core {

class OperationContext;

namespace Operations {

// "Create Substrate": a new cell volume with a box or a sphere of one
// material, added to the document. Its first proceed opens the dialog.
class CreateSubstrateOperation : public ObjectOperation
{
public:
    explicit CreateSubstrateOperation(OperationContext *context);
    ~CreateSubstrateOperation() override;

    void proceed() override;
    void cancel() override;
    void end() override;
    int undo() override;
    int redo() override;

    void setSphere(int material, int sizeX, int sizeY, int sizeZ, Util::Vector3D position,
                   int centreX, int centreY, int centreZ, int radius);
    void setBox(int material, int sizeX, int sizeY, int sizeZ, Util::Vector3D position,
                int cornerX, int cornerY, int cornerZ, int boxSizeX, int boxSizeY, int boxSizeZ);
    // Set it before the first proceed; without an observer that call does nothing.
    void setObserver(const boost::shared_ptr<Util::IObserver> &observer);

    // Null until end has built the volume, and after a refused or failed build.
    boost::shared_ptr<Model::Automaton::TotalVolume> getVolume() const { return volume; }
    int getStage() const { return stage; }

private:
    OperationContext *context;
    // Shared with the document while added; this reference alone may keep the volume alive after
    // an undo.
    boost::shared_ptr<Model::Automaton::TotalVolume> volume;
    int material;
    int sizeX, sizeY, sizeZ;
    int boxSizeX, boxSizeY, boxSizeZ;
    int cornerX, cornerY, cornerZ;
    int radius;
    int centreX, centreY, centreZ;
    Util::Vector3D position;
    bool sphere;
    // 0 waits for values, 1 has them, 2 lets end run.
    int stage;
    boost::shared_ptr<Util::IObserver> observer;
};

} // namespace Operations
} // namespace Core

#endif
