#ifndef TESTS_SUPPORT_VOLUMES_H
#define TESTS_SUPPORT_VOLUMES_H

#include "Model/Automaton/totalvolume.h"

#include <boost/shared_ptr.hpp>

#include <functional>

// A cell volume of unit cells whose material at (x, y, z) the function gives.
boost::shared_ptr<Model::Automaton::TotalVolume>
makeVolume(unsigned sx, unsigned sy, unsigned sz, const std::function<int(unsigned, unsigned, unsigned)> &material,
           Util::Vector3D position = Util::Vector3D());

// sx × sy × sz with material below z = height, empty above.
boost::shared_ptr<Model::Automaton::TotalVolume> makeSubstrate(unsigned sx, unsigned sy, unsigned sz, unsigned height,
                                                               int material = 1,
                                                               Util::Vector3D position = Util::Vector3D());

#endif
