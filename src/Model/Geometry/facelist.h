#ifndef MODEL_GEOMETRY_FACELIST_H
#define MODEL_GEOMETRY_FACELIST_H

#include "Model/Geometry/quadface.h"

#include <cstddef>
#include <vector>

namespace Model {
namespace Geometry {

// An ordered list of faces kept in chunks of contiguous storage: appending
// never moves more than one chunk, and splicing another list moves its
// chunks over without copying a face.
class FaceList
{
public:
    static constexpr size_t ChunkFaces = 16384;

    FaceList();

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void clear();
    // Drops the face, and every later one until clear, when the list would
    // have to grow beyond the memory budget.
    void push_back(const QuadFace &face);
    // Whether a face was dropped for memory (also one of a spliced list).
    bool isShort() const { return outOfMemory; }
    // Moves every face of other onto the end of this list; other is left empty.
    void splice(FaceList &other);
    // Gives back the unused room of the last chunk, once a list is complete.
    void shrinkToFit();

    // Position i in list order; walks the chunks.
    const QuadFace &at(size_t i) const;
    const QuadFace &front() const { return chunks.front().front(); }
    const QuadFace &back() const { return chunks.back().back(); }

    // Heap bytes held for the faces, slack included.
    size_t memoryBytes() const;

    template <typename F> void forEach(F f) const
    {
        for (const auto &chunk : chunks)
            for (const QuadFace &face : chunk)
                f(face);
    }
    template <typename F> void forEach(F f)
    {
        for (auto &chunk : chunks)
            for (QuadFace &face : chunk)
                f(face);
    }

private:
    std::vector<std::vector<QuadFace>> chunks;
    size_t count;
    bool outOfMemory;
};

} // namespace Geometry
} // namespace Model

#endif
