#include "Core/Operations/SiEtching/continuoswetetching.h"

#include "Util/logcategories.h"

#include <climits>
#include <cstdlib>

namespace Core {
namespace Operations {

template class SiWetEtchEngine<ContinuosWetEtching>;

const double ContinuosWetEtching::TimeStep = 0.1;

namespace {

struct Row
{
    unsigned ns1, nb1, ns2, nb2;
    double rate;
};

// A row's position is its configuration number, so reordering the rows would renumber the
// configurations.
const Row Rows[33] = {
    {0, 3, 4, 7, 0.00867}, {0, 3, 6, 5, 0.00867}, {0, 3, 3, 7, 0.00867}, {0, 3, 5, 5, 0.00867},
    {0, 3, 2, 7, 0.00867}, {0, 3, 4, 5, 0.00867}, {0, 3, 6, 3, 0.00867}, {1, 2, 3, 6, 4.115},
    {1, 2, 2, 6, 4.208},   {1, 2, 3, 5, 6.449},   {1, 2, 2, 5, 3.932},   {1, 2, 4, 3, 6.449},
    {2, 1, 4, 5, 5.223},   {2, 1, 1, 6, 4.115},   {2, 1, 2, 5, 4.115},   {2, 1, 4, 3, 5.223},
    {2, 1, 0, 6, 4.847},   {2, 1, 1, 5, 4.847},   {0, 2, 5, 5, 3.188},   {0, 2, 2, 6, 3.188},
    {0, 2, 3, 5, 3.188},   {0, 2, 4, 4, 3.188},   {0, 2, 3, 4, 7.0},     {0, 2, 5, 2, 7.0},
    {1, 1, 4, 5, 6.5},     {1, 1, 2, 5, 6.5},     {1, 1, 3, 4, 5.49},    {1, 1, 2, 4, 5.0},
    {1, 1, 3, 3, 5.0},     {0, 1, 6, 3, 6.0},     {0, 1, 4, 3, 6.0},     {0, 1, 5, 2, 6.0},
    {0, 1, 6, 1, 4.115},
};

// Counts reach 4 for first and 12 for second neighbours.
const unsigned FirstLimit = 5;
const unsigned SecondLimit = 13;

// Removes an atom in the first step it is evaluated.
const double FloatingRate = 10.0;

// Configuration and rate of every combination of counts, built once.
struct Lookup
{
    AtomicConfiguration configuration[FirstLimit][FirstLimit][SecondLimit][SecondLimit];
    double rate[FirstLimit][FirstLimit][SecondLimit][SecondLimit];

    Lookup()
    {
        for (unsigned a = 0; a < FirstLimit; ++a)
            for (unsigned b = 0; b < FirstLimit; ++b)
                for (unsigned c = 0; c < SecondLimit; ++c)
                    for (unsigned d = 0; d < SecondLimit; ++d) {
                        // Every entry first gets its fallback; the listed rows must come second to
                        // overwrite it. Counts (0, 1, 6, 3) thus start at 10 and end at the listed
                        // 6.0.
                        configuration[a][b][c][d] = UnknownConfiguration;
                        rate[a][b][c][d] = a + b <= 1 ? FloatingRate : nearestRate(a, b, c, d);
                    }
        for (unsigned i = 0; i < 33; ++i) {
            const Row &r = Rows[i];
            configuration[r.ns1][r.nb1][r.ns2][r.nb2] = AtomicConfiguration(i);
            rate[r.ns1][r.nb1][r.ns2][r.nb2] = r.rate;
        }
    }

    // The first-neighbour distance dominates, and the second only breaks its ties. For (3, 0, 2,
    // 5) the rows with (2, 1) are nearest at distance 2, and among them (2, 5) matches exactly,
    // giving 4.115.
    static double nearestRate(unsigned a, unsigned b, unsigned c, unsigned d)
    {
        int best = -1;
        int bestFirst = INT_MAX, bestSecond = INT_MAX;
        for (int i = 0; i < 33; ++i) {
            const Row &r = Rows[i];
            const int first = std::abs(int(r.ns1) - int(a)) + std::abs(int(r.nb1) - int(b));
            const int second = std::abs(int(r.ns2) - int(c)) + std::abs(int(r.nb2) - int(d));
            // Strict comparisons let the earlier row win a full tie: (2, 1, 3, 5) is one away from
            // both (4, 5) and (2, 5) and takes 5.223 from the former.
            if (first < bestFirst || (first == bestFirst && second < bestSecond)) {
                best = i;
                bestFirst = first;
                bestSecond = second;
            }
        }
        return Rows[best].rate;
    }
};

const Lookup &lookup()
{
    // Built on the first call, and by the language's rules only once even if several threads
    // arrive together.
    static const Lookup table;
    return table;
}

} // namespace

ContinuosWetEtching::ContinuosWetEtching(Model::Automaton::TotalVolume *volume, double etchDepth)
    : SiWetEtchEngine<ContinuosWetEtching>(volume, etchDepth), timeStep(TimeStep)
{
    for (unsigned i = 0; i < 33; ++i)
        rates[i] = Rows[i].rate;
    rates[UnknownConfiguration] = FloatingRate;
    // Builds the table up front, so that no pool task has to wait for it during the first step.
    lookup();
}

AtomicConfiguration ContinuosWetEtching::getAtomicConfiguration(unsigned ns1, unsigned nb1, unsigned ns2,
                                                                unsigned nb2) const
{
    if (ns1 < FirstLimit && nb1 < FirstLimit && ns2 < SecondLimit && nb2 < SecondLimit) {
        const AtomicConfiguration c = lookup().configuration[ns1][nb1][ns2][nb2];
        if (c != UnknownConfiguration)
            return c;
    }
    qCDebug(Util::lcProcess) << "Core/Operations/continuoswetetching" << __LINE__ << Q_FUNC_INFO
                             << "Unexpected configuration found (ns1, nb1, ns2, nb2): (" << ns1 << "," << nb1 << ","
                             << ns2 << "," << nb2 << ")";
    return UnknownConfiguration;
}

double ContinuosWetEtching::rateOf(unsigned ns1, unsigned nb1, unsigned ns2, unsigned nb2) const
{
    if (ns1 < FirstLimit && nb1 < FirstLimit && ns2 < SecondLimit && nb2 < SecondLimit)
        return lookup().rate[ns1][nb1][ns2][nb2];
    // Counts beyond the table's bounds follow the same fallback, computed on the spot.
    return ns1 + nb1 <= 1 ? FloatingRate : Lookup::nearestRate(ns1, nb1, ns2, nb2);
}

SiWetEtchGeometry::Verdict ContinuosWetEtching::judge(Model::Automaton::SiAtom *atom)
{
    unsigned ns1 = 0, nb1 = 0;
    atom->classifyNeighbors(ns1, nb1);
    // Returns before the fraction is touched, so wear from earlier steps is kept.
    if (ns1 + nb1 >= 4)
        return Keep;
    unsigned ns2 = 0, nb2 = 0;
    atom->classifySecondNeighbors(ns2, nb2);
    const AtomicConfiguration c = getAtomicConfiguration(ns1, nb1, ns2, nb2);
    // An unlisted combination must not use its slot in rates, which is a flat 10: (2, 1, 3, 5)
    // wears at 5.223 instead.
    const double rate = c == UnknownConfiguration ? rateOf(ns1, nb1, ns2, nb2) : rates[c];
    const double x = double(atom->getFraction()) - rate * timeStep;
    // From a fraction of 1, a rate of 4.115 leaves 0.5885, then 0.177, and removes the atom in the
    // third step. The tolerance keeps a rounding residue near zero from costing another step.
    if (x < 1e-6) {
        atom->setFraction(0.0f);
        return Remove;
    }
    atom->setFraction(float(x));
    return Wear;
}

} // namespace Operations
} // namespace Core
