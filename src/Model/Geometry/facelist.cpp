/*
 * Stores faces in a sequence of chunks and keeps their total in count, which appending and
 * splicing update together with the chunks.
 */
#include "Model/Geometry/facelist.h"

#include <iterator>

namespace Model {
namespace Geometry {

FaceList::FaceList() : count(0) {}

void FaceList::clear()
{
    // Swapping with a temporary frees the storage, which vector's own clear would keep.
    std::vector<std::vector<QuadFace>>().swap(chunks);
    count = 0;
}

void FaceList::push_back(const QuadFace &face)
{
    // The first chunk grows from nothing, so short lists stay small; later
    // chunks are taken whole.
    if (chunks.empty() || chunks.back().size() == ChunkFaces) {
        const bool first = chunks.empty();
        chunks.emplace_back();
        if (!first)
            chunks.back().reserve(ChunkFaces);
    }
    chunks.back().push_back(face);
    ++count;
}

void FaceList::splice(FaceList &other)
{
    // Splicing a list into itself would insert from the vector being changed.
    if (&other == this)
        return;
    chunks.insert(chunks.end(), std::make_move_iterator(other.chunks.begin()),
                  std::make_move_iterator(other.chunks.end()));
    count += other.count;
    other.chunks.clear();
    other.count = 0;
}

void FaceList::shrinkToFit()
{
    if (!chunks.empty())
        chunks.back().shrink_to_fit();
    chunks.shrink_to_fit();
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
