#include "Model/Geometry/facelist.h"

#include "Util/memorybudget.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace Model {
namespace Geometry {

FaceList::FaceList() : count(0), outOfMemory(false) {}

void FaceList::clear()
{
    std::vector<std::vector<QuadFace>>().swap(chunks);
    count = 0;
    outOfMemory = false;
}

void FaceList::push_back(const QuadFace &face)
{
    if (outOfMemory)
        return;
    // The first chunk grows from nothing, so short lists stay small; later
    // chunks are taken whole. Each growth asks the budget first: a list that
    // outgrows it stops and says so instead of throwing on a pool thread.
    try {
        if (chunks.empty() || chunks.back().size() == ChunkFaces) {
            const bool first = chunks.empty();
            if (!first && !Util::MemoryBudget::fits(Util::MemoryBudget::bytesFor(ChunkFaces, sizeof(QuadFace)))) {
                outOfMemory = true;
                return;
            }
            chunks.emplace_back();
            if (!first)
                chunks.back().reserve(ChunkFaces);
        }
        std::vector<QuadFace> &last = chunks.back();
        if (last.size() == last.capacity()
            && !Util::MemoryBudget::fits(Util::MemoryBudget::bytesFor(std::max<size_t>(1, last.size()),
                                                                       sizeof(QuadFace)))) {
            outOfMemory = true;
            return;
        }
        last.push_back(face);
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
        return;
    }
    ++count;
}

void FaceList::splice(FaceList &other)
{
    if (&other == this)
        return;
    outOfMemory = outOfMemory || other.outOfMemory;
    try {
        chunks.insert(chunks.end(), std::make_move_iterator(other.chunks.begin()),
                      std::make_move_iterator(other.chunks.end()));
        count += other.count;
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
    }
    other.chunks.clear();
    other.count = 0;
}

void FaceList::shrinkToFit()
{
    // Shrinking copies; without the memory for it the room simply stays.
    try {
        if (!chunks.empty())
            chunks.back().shrink_to_fit();
        chunks.shrink_to_fit();
    } catch (const std::bad_alloc &) {
    }
}

const QuadFace &FaceList::at(size_t i) const
{
    // Splicing leaves short chunks mid-list, so the chunk cannot be found by division. With sizes
    // 16384 and 5000, position 20000 becomes 3616 in the second. A position past the end gives the
    // last face; the list must not be empty.
    for (const auto &chunk : chunks) {
        if (i < chunk.size())
            return chunk[i];
        i -= chunk.size();
    }
    return chunks.back().back();
}

size_t FaceList::memoryBytes() const
{
    size_t bytes = chunks.capacity() * sizeof(std::vector<QuadFace>);
    for (const auto &chunk : chunks)
        bytes += chunk.capacity() * sizeof(QuadFace);
    return bytes;
}

} // namespace Geometry
} // namespace Model
