#ifndef TESTS_SUPPORT_CUTBOX_H
#define TESTS_SUPPORT_CUTBOX_H

#include "Model/Automaton/clippingplanes.h"

// The six planes the painter makes for the cut box lower ≤ u < upper (in
// cell units), in the order it adds them.
inline void addCutBox(Model::Automaton::ClippingPlanes &planes, float lx, float ly, float lz, float ux, float uy,
                      float uz)
{
    planes.addPlane(-1, 0, 0, lx);
    planes.addPlane(1, 0, 0, -ux);
    planes.addPlane(0, -1, 0, ly);
    planes.addPlane(0, 1, 0, -uy);
    planes.addPlane(0, 0, -1, lz);
    planes.addPlane(0, 0, 1, -uz);
}

#endif
