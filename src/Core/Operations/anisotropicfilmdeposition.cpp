/*
 * Grows a film by spreading a front from exposed solid surfaces into empty cells, with sideways
 * distance weighted by a ratio. The constructor prepares the weighted steps, runDeposition checks
 * the input and starts the iterations, and the two partial methods each handle one range of x
 * planes. initializeSlab marks cells as source, blocked or free and fills the slab's starting
 * front.
 */
#include "Core/Operations/anisotropicfilmdeposition.h"

#include <cmath>

namespace Core {
namespace Operations {

AnisotropicFilmDeposition::AnisotropicFilmDeposition(Model::Automaton::TotalVolume *volume, int material,
                                                     float thickness, float horizontalRatio, int depositSide)
    : FrontPropagation<AnisotropicFilmDeposition>(volume, thickness), material(material), depositSide(depositSide),
      horizontalRatio(horizontalRatio), stepX(cellSizeX / horizontalRatio), stepY(cellSizeY / horizontalRatio),
      stepZ(cellSizeZ)
{
    const float steps[3] = {stepX, stepY, stepZ};
    // The minus sign turns the offset to a neighbour into the displacement from that neighbour
    // back to the cell: the face (0, 0, 1) gives (0, 0, -stepZ). With cell size 1 and ratio 0.5, a
    // lateral step counts 2.
    for (int k = 0; k < Neighborhood::FaceCount; ++k)
        for (int a = 0; a < 3; ++a)
            faceSteps[k][a] = -float(Neighborhood::faces[k][a]) * steps[a];
}

bool AnisotropicFilmDeposition::validRatio(float ratio)
{
    return std::isfinite(ratio) && ratio > 0.0f;
}

bool AnisotropicFilmDeposition::runDeposition()
{
    // The constructor has already divided by the ratio, so a ratio of 0 has left infinite steps;
    // they must not reach the iteration count.
    if (!validRatio(horizontalRatio) || !IterationCount::validCellSizes(cellSizeX, cellSizeY, cellSizeZ))
        return false;
    // A huge ratio makes the smallest step tiny: the count is clamped, and the
    // run stops once the fronts are empty.
    return runIterations(
        IterationCount::forDistance(thickness, IterationCount::smallestCellSize(stepX, stepY, stepZ)));
}

void AnisotropicFilmDeposition::runPartialInitialization(int x0, int x1, unsigned slab)
{
    initializeSlab(x0, x1, slab);
}

void AnisotropicFilmDeposition::runPartialDepositionStep(int x0, int x1, unsigned slab)
{
    iterateSlab(x0, x1, slab);
}

void AnisotropicFilmDeposition::initializeSlab(int x0, int x1, unsigned slab)
{
    std::vector<int> &front = slabs[slab].front;
    front.clear();
    const bool top = depositSide == 1 || depositSide == 3;
    const bool bottom = depositSide == 2 || depositSide == 3;
    const int columns = sizeY * sizeZ;
    for (int x = x0; x < x1; ++x) {
        for (int y = 0; y < sizeY; ++y) {
            // z runs fastest: with sizeY 4 and sizeZ 10, cell (2, 3, 0) has index 2 * 40 + 3 * 10
            // = 110.
            int index = x * columns + y * sizeZ;
            for (int z = 0; z < sizeZ; ++z, ++index) {
                if (cells[index].material != 0) {
                    const bool source = (top && z < sizeZ - 1 && cells[index + 1].material == 0)
                                        || (bottom && z > 0 && cells[index - 1].material == 0);
                    if (source)
                        setSource(index);
                    else
                        setBlocked(index);
                    continue;
                }
                setFree(index);
                // The x tests use the volume's bounds, not the slab's, so a cell at x0 also sees
                // the solid in the preceding slab.
                const bool solidFace = (z > 0 && cells[index - 1].material != 0)
                                       || (z < sizeZ - 1 && cells[index + 1].material != 0)
                                       || (y > 0 && cells[index - sizeZ].material != 0)
                                       || (y < sizeY - 1 && cells[index + sizeZ].material != 0)
                                       || (x > 0 && cells[index - columns].material != 0)
                                       || (x < sizeX - 1 && cells[index + columns].material != 0);
                if (solidFace)
                    addToFront(front, index);
            }
        }
    }
}

} // namespace Operations
} // namespace Core
