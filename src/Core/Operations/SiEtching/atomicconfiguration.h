#ifndef CORE_OPERATIONS_SIETCHING_ATOMICCONFIGURATION_H
#define CORE_OPERATIONS_SIETCHING_ATOMICCONFIGURATION_H

namespace Core {
namespace Operations {

// Surface configurations of the continuous wet etch, keyed by the counts of
// not fully bonded and fully bonded first (ns1, nb1) and second (ns2, nb2)
// neighbours. UnknownConfiguration stands for every combination not listed.
enum AtomicConfiguration {
    Configuration0 = 0, Configuration1, Configuration2, Configuration3, Configuration4, Configuration5,
    Configuration6, Configuration7, Configuration8, Configuration9, Configuration10, Configuration11,
    Configuration12, Configuration13, Configuration14, Configuration15, Configuration16, Configuration17,
    Configuration18, Configuration19, Configuration20, Configuration21, Configuration22, Configuration23,
    Configuration24, Configuration25, Configuration26, Configuration27, Configuration28, Configuration29,
    Configuration30, Configuration31, Configuration32,
    UnknownConfiguration = 33
};

} // namespace Operations
} // namespace Core

#endif
