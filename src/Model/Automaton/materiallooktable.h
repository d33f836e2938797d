#ifndef MODEL_AUTOMATON_MATERIALLOOKTABLE_H
#define MODEL_AUTOMATON_MATERIALLOOKTABLE_H

#include "Model/Materials/materialfactory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Model {
namespace Automaton {

// What a surface builder draws for each material id, taken from the registry's
// colours. Flat by id, with the rare large ids (only a hand-written materials
// file holds them) in a map, and every id the registry lacks drawn as "Empty".
// Read-only while slab tasks look it up.
template <class Look>
class MaterialLookTable
{
public:
    typedef std::array<float, 4> Rgba;

    explicit MaterialLookTable(const Look &initialFallback) : fallback(initialFallback) {}

    // makeLook turns a colour into a Look.
    template <class MakeLook>
    void refresh(Materials::MaterialFactory &factory, MakeLook makeLook)
    {
        std::map<unsigned, Rgba> colors;
        for (const auto &m : factory.getMaterials()) {
            const auto c = m.getColor();
            colors[m.getId()] = {{c[0], c[1], c[2], c[3]}};
        }
        // The registry's answer for an id it does not hold is the "Empty" material.
        const auto empty = factory.getMaterial(0).getColor();
        fallback = makeLook(Rgba{{empty[0], empty[1], empty[2], empty[3]}});
        size_t flatSize = 0;
        for (const auto &entry : colors)
            if (entry.first < FlatLimit)
                flatSize = std::max(flatSize, size_t(entry.first) + 1);
        flat.assign(flatSize, fallback);
        sparse.clear();
        for (const auto &entry : colors) {
            if (entry.first < FlatLimit)
                flat[entry.first] = makeLook(entry.second);
            else if (entry.first <= unsigned(INT32_MAX))
                sparse[int32_t(entry.first)] = makeLook(entry.second);
        }
    }

    const Look &get(int32_t id) const
    {
        if (id >= 0 && size_t(id) < flat.size())
            return flat[size_t(id)];
        const auto it = sparse.find(id);
        return it == sparse.end() ? fallback : it->second;
    }

private:
    static const size_t FlatLimit = 65536;

    std::vector<Look> flat;
    std::map<int32_t, Look> sparse;
    Look fallback;
};

} // namespace Automaton
} // namespace Model

#endif
