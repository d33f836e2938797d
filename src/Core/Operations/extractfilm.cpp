/*
 * Takes a selected volume in proceed(), then in end() flood-fills one connected piece of a
 * material and builds a second volume from it. extractFilmCells() does the cell work on a plain id
 * list and reports through its result; end() turns that into a film object or a message and a
 * cancel. stage goes from 0 to 1 when the volume is taken and to 2 once the film exists, and end()
 * extracts only at 1.
 */
#include "Core/Operations/extractfilm.h"

#include "Core/Operations/operationids.h"
#include "Core/Operations/selectedvolume.h"
#include "Core/operationcontext.h"
#include "Model/Automaton/totalvolume.h"
#include "Util/iobserver.h"
#include "Util/memorybudget.h"

#include <algorithm>
#include <memory>
#include <new>

namespace Core {
namespace Operations {

ExtractFilm::ExtractFilm(OperationContext *c)
    : ProcessStep<ObjectOperation>("Extract Film", OperationIds::ExtractFilm, c), material(0), invert(false)
{
}

ExtractFilm::~ExtractFilm() = default;

void ExtractFilm::setMaterial(int m)
{
    material = m;
}

void ExtractFilm::setInvert(bool i)
{
    invert = i;
}

void ExtractFilm::proceed()
{
    if (stage != 0)
        return;
    volume = SelectedVolume::first(*context);
    if (!volume) {
        SelectedVolume::prompt(*context, this, "Extract Film: select a cell volume and press Enter/Return.");
        return;
    }
    context->getConsole().writeMessage("Extract Film: cell volume selected.");
    stage = 1;
    SelectedVolume::release(*context);
    if (observer) {
        // The local copy keeps the observer alive during update(), even if that call replaces or
        // clears the member.
        const boost::shared_ptr<Util::IObserver> o = observer;
        o->update();
    }
}

void ExtractFilm::cancel()
{
    if (stage == 1)
        Util::notifyObservers(context->getUpdateObservers());
    context->getConsole().resetInput();
    context->operationCanceled(this);
}

void ExtractFilm::end()
{
    if (stage != 1) {
        Util::notifyObservers(context->getUpdateObservers());
        return;
    }
    IConsole &console = context->getConsole();
    std::vector<int> ids;
    const Result result = extractFilmCells(*volume, material, invert, ids);
    if (result == Extracted) {
        film = Model::Automaton::TotalVolume::create(volume->getSizeX(), volume->getSizeY(), volume->getSizeZ(),
                                                     volume->getCellSizeX(), volume->getCellSizeY(),
                                                     volume->getCellSizeZ(), volume->getPosition(), ids);
    }
    if (result == MaterialNotFound) {
        console.writeMessage("Extract Film: material not found.");
        cancel();
        return;
    }
    // Reached both when the extraction ran short of memory and when create() gave no volume.
    if (!film) {
        console.writeMessage("Extract Film: not enough memory for the film volume; nothing was extracted.");
        cancel();
        return;
    }
    stage = 2;
    const float c = std::max(volume->getCellSizeX(), std::max(volume->getCellSizeY(), volume->getCellSizeZ()));
    // Moves the film along x past the source, with the largest cell size as the unit: 100 cells of
    // size 1 × 1 × 2 give (100 + 10) * 2 = 220, which leaves a gap of at least ten cells.
    film->translate(Util::Vector3D((float(volume->getSizeX()) + 10.0f) * c, 0.0f, 0.0f));
    film->getPainter().rebuild();
    context->getDocument().addObject(film);
    console.writeMessage("Extract Film: film extracted.");
    context->operationEnded(this);
    Util::notifyObservers(context->getUpdateObservers());
}

ExtractFilm::Result ExtractFilm::extractFilmCells(Model::Automaton::TotalVolume &source, int material,
                                                  bool invert, std::vector<int> &ids)
{
    const int sx = int(source.getSizeX()), sy = int(source.getSizeY()), sz = int(source.getSizeZ());
    const size_t n = size_t(sx) * size_t(sy) * size_t(sz);
    // The marks, the ids and what the new volume is admitted with.
    const uint64_t arrays = Model::Automaton::TotalVolume::admissionBytes(uint64_t(sx), uint64_t(sy), uint64_t(sz));
    // Per cell, one int in ids and one byte in visited.
    const uint64_t lists = Util::MemoryBudget::bytesFor(n, sizeof(int) + 1);
    if (arrays == Util::MemoryBudget::Unknown || lists == Util::MemoryBudget::Unknown
        || !Util::MemoryBudget::fits(arrays + lists))
        return NotEnoughMemory;
    // Zeroed by the trailing parentheses; a failure gives null instead of throwing, and comes
    // before the cells are locked.
    std::unique_ptr<uint8_t[]> visited(new (std::nothrow) uint8_t[n]());
    if (!visited)
        return NotEnoughMemory;
    const Model::Automaton::Voxel *cells = source.lockCells();
    size_t start = 0;
    // The first match in index order is the seed. Pieces of the same material that do not touch
    // its piece by a face are left out.
    while (start < n && cells[start].material != material)
        ++start;
    if (start == n) {
        source.unlockCells();
        return MaterialNotFound;
    }
    Result result = Extracted;
    try {
        ids.assign(n, 0);
        std::vector<int> stack;
        stack.push_back(int(start));
        visited[start] = 1;
        int lowest = sz, highest = -1;
        // Same order as inside[] below. With sy = 4 and sz = 5 the steps are -20, 20, -5, 5, -1,
        // 1.
        const int offsets[6] = {-sy * sz, sy * sz, -sz, sz, -1, 1};
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            // Undoes index = (x * sy + y) * sz + z: for sy = 4 and sz = 5, cell 33 gives x = 1, y
            // = 6 % 4 = 2, z = 3.
            const int x = c / (sy * sz);
            const int y = (c / sz) % sy;
            const int z = c % sz;
            // Flipping y together with z is a half turn about the x axis; flipping z alone would
            // mirror the film.
            const int ty = invert ? sy - 1 - y : y;
            const int tz = invert ? sz - 1 - z : z;
            ids[(size_t(x) * sy + size_t(ty)) * sz + size_t(tz)] = material;
            lowest = std::min(lowest, tz);
            highest = std::max(highest, tz);
            // Marked when pushed: the stack never holds a cell twice.
            const bool inside[6] = {x > 0, x + 1 < sx, y > 0, y + 1 < sy, z > 0, z + 1 < sz};
            for (int k = 0; k < 6; ++k) {
                // Must come before the offset is used: at z = 0 a step of -1 would land on the top
                // cell of the neighbouring column.
                if (!inside[k])
                    continue;
                const int m = c + offsets[k];
                if (!visited[m] && cells[m].material == material) {
                    visited[m] = 1;
                    stack.push_back(m);
                }
            }
        }
        // lowest is measured after the flip. At 0 the loop has to be skipped, since it would copy
        // each id onto itself and then clear it.
        if (lowest > 0) {
            for (size_t column = 0; column < size_t(sx) * sy; ++column) {
                int *line = &ids[column * sz];
                // Ascending order keeps unread ids from being overwritten: with lowest 2 and
                // highest 4, cells 2, 3, 4 go to 0, 1, 2, and each source is cleared once copied.
                for (int z = lowest; z <= highest; ++z) {
                    line[z - lowest] = line[z];
                    line[z] = 0;
                }
            }
        }
    } catch (const std::bad_alloc &) {
        // The swap also frees the list's storage. Catching here lets the unlock below run on this
        // path too.
        std::vector<int>().swap(ids);
        result = NotEnoughMemory;
    }
    source.unlockCells();
    return result;
}

int ExtractFilm::undo()
{
    // film stays held by this operation, so redo() can add the same object again without a new
    // extraction.
    context->getDocument().removeObject(film);
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

int ExtractFilm::redo()
{
    context->getDocument().addObject(film);
    Util::notifyObservers(context->getUpdateObservers());
    return 1;
}

} // namespace Operations
} // namespace Core
