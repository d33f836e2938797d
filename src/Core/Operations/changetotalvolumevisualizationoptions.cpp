/*
 * Applies a set of drawing options to the painter of one selected cell volume and brings the
 * document's other volumes in line with changed material colours. The first proceed records the
 * alphas of the registry and starts the selection; setOptions then stores the choices, and the
 * next proceed leads to the end, where the painter receives them. The alphas recorded at the start
 * are compared with those at the end to decide which volumes need new faces and which only new
 * colours.
 */
#include "Core/Operations/changetotalvolumevisualizationoptions.h"

#include "Core/Operations/operationids.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/voxel.h"
#include "Model/Materials/materialfactory.h"
#include "Model/document.h"

#include <boost/pointer_cast.hpp>

#include <set>

namespace Core {
namespace Operations {

namespace {

// The painters sort faces by these alpha bounds: a material that crosses one
// needs its faces rebuilt, not only recoloured.
int alphaClass(float alpha)
{
    // Counts the bounds that the alpha has passed, giving a class from 0 to 4. For example 0.05
    // gives 1, 0.5 gives 2, 0.998 gives 3 and 1.0 gives 4, so a change from 0.5 to 0.6 stays in
    // its class while one from 1.0 to 0.5 does not.
    return int(alpha > 0.001f) + int(alpha > 0.1f) + int(alpha >= 0.997f) + int(alpha > 0.999f);
}

// Returns a snapshot by value, keyed by material id, so later colour changes in the registry do
// not reach a map taken earlier.
std::map<unsigned, float> registryAlphas()
{
    std::map<unsigned, float> alphas;
    for (const auto &m : Model::Materials::MaterialFactory::instance()->getMaterials())
        alphas[m.getId()] = m.getColor()[3];
    return alphas;
}

bool holdsAny(Model::Automaton::TotalVolume &volume, const std::set<int> &materials)
{
    // The loop stops at the first match through its condition instead of returning, so that the
    // unlock below is reached in either case.
    const Model::Automaton::Voxel *cells = volume.lockCells();
    // Widening the first factor makes the whole product size_t, which keeps a large volume from
    // overflowing unsigned arithmetic.
    const size_t n = size_t(volume.getSizeX()) * volume.getSizeY() * volume.getSizeZ();
    bool found = false;
    for (size_t i = 0; i < n && !found; ++i)
        found = materials.count(cells[i].material) != 0;
    volume.unlockCells();
    return found;
}

} // namespace

ChangeTotalVolumeVisualizationOptions::ChangeTotalVolumeVisualizationOptions(OperationContext *context)
    : ProcessStep<Operation>("Change Visualization", OperationIds::ChangeViewingOptions, context),
      siAtoms(false),
      surfaceAtomsOnly(false),
      siLinks(false),
      siUnitCells(false),
      siUnitCellOutlines(false),
      emptyVoxelOutlines(false),
      surfaceAlgorithm(0)
{
}

void ChangeTotalVolumeVisualizationOptions::proceed()
{
    // The alphas must be taken before the selection starts, because colours edited later would
    // otherwise count as the old ones and no material would seem to have moved.
    if (stage == 0) {
        alphasBefore = registryAlphas();
        ProcessStep<Operation>::proceed();
    } else if (stage == OptionsReceived) {
        end();
    }
}

void ChangeTotalVolumeVisualizationOptions::cancel()
{
    context->getConsole().writeMessage(getName() + ": Operation Canceled!");
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

void ChangeTotalVolumeVisualizationOptions::getOptions(bool &atoms, bool &surfaceOnly, bool &links, bool &unitCells,
                                                       bool &unitCellOutlines, bool &emptyOutlines,
                                                       int &algorithm) const
{
    // The caller's variables keep their values here, so they need to be initialised before the
    // call.
    if (!volume)
        return;
    Model::Automaton::TotalVolumePainter &p = volume->getPainter();
    atoms = p.getRenderSiAtoms();
    surfaceOnly = p.getRenderSurfaceAtomsOnly();
    links = p.getRenderSiLinks();
    unitCells = p.getRenderSiUnitCells();
    unitCellOutlines = p.getRenderSiUnitCellOutlines();
    emptyOutlines = p.getRenderEmptyVoxelOutlines();
    algorithm = p.getSurfaceAlgorithm();
}

void ChangeTotalVolumeVisualizationOptions::setOptions(bool atoms, bool surfaceOnly, bool links, bool unitCells,
                                                       bool unitCellOutlines, bool emptyOutlines, int algorithm)
{
    if (stage == 0 || stage == OptionsReceived)
        return;
    siAtoms = atoms;
    surfaceAtomsOnly = surfaceOnly;
    siLinks = links;
    siUnitCells = unitCells;
    siUnitCellOutlines = unitCellOutlines;
    emptyVoxelOutlines = emptyOutlines;
    surfaceAlgorithm = algorithm;
    // Storing the options does not touch the painter; the stage only lets the next proceed go on
    // to the end.
    stage = OptionsReceived;
}

void ChangeTotalVolumeVisualizationOptions::end()
{
    if (stage != OptionsReceived || !volume) {
        cancel();
        return;
    }
    Model::Automaton::TotalVolumePainter &p = volume->getPainter();
    p.setRenderSiAtoms(siAtoms);
    p.setRenderSurfaceAtomsOnly(surfaceAtomsOnly);
    p.setRenderSiLinks(siLinks);
    p.setRenderSiUnitCells(siUnitCells);
    p.setRenderSiUnitCellOutlines(siUnitCellOutlines);
    p.setRenderEmptyVoxelOutlines(emptyVoxelOutlines);
    p.setSurfaceAlgorithm(surfaceAlgorithm);
    // One rebuild after the last setter covers all the options together.
    p.rebuild();
    refreshVolumes();
    // Written before the end is recorded, which releases the context's hold.
    context->getConsole().writeMessage(getName() + ": Options changed.");
    context->operationEnded(this);
}

// Changed colours show on every volume of the window; a volume that holds a
// material whose alpha moved it to another pass is rebuilt.
void ChangeTotalVolumeVisualizationOptions::refreshVolumes()
{
    // A material added since the start has no earlier alpha and is passed over.
    std::set<int> moved;
    for (const auto &entry : registryAlphas()) {
        const auto before = alphasBefore.find(entry.first);
        if (before != alphasBefore.end() && alphaClass(before->second) != alphaClass(entry.second))
            moved.insert(int(entry.first));
    }
    for (const auto &object : context->getDocument().getObjects()) {
        const auto other = boost::dynamic_pointer_cast<Model::Automaton::TotalVolume>(object);
        if (!other)
            continue;
        // The operation's own volume was rebuilt by end just before, so new colours are enough for
        // it. Testing for an empty set first spares the scan over all cells when no material
        // changed its class.
        if (other != volume && !moved.empty() && holdsAny(*other, moved))
            other->getPainter().rebuild();
        else
            other->getPainter().recolor();
    }
}

} // namespace Operations
} // namespace Core
