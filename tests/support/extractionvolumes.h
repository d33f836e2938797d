#ifndef TESTS_SUPPORT_EXTRACTIONVOLUMES_H
#define TESTS_SUPPORT_EXTRACTIONVOLUMES_H

#include "cellvolumes.h"

// Cell volumes with cantilevers for the model extraction. Material 1 is the
// silicon support; the beams are of `beam` (4, aluminium, by default).

// 30 × 10 × 10: silicon for x < 10, a beam for x 10..29, y 3..6, z 4..5.
VolumePtr cantileverVolume(int beam = 4, float cellSizeX = 1.0f);
// The mirror image: the support for x >= 20, the beam for x 0..19.
VolumePtr mirroredCantileverVolume(int beam = 4);
// Silicon for x 10..19 with a beam on each side (x 0..9 and x 20..29).
VolumePtr twoCantileverVolume(int beam = 4);
// As cantileverVolume, with a small silicon block at x 20..24, y 8..9,
// z 0..1 that does not touch the beam but splits it into three segments.
VolumePtr segmentedCantileverVolume(int beam = 4);
// A free bar (x 0..29, y 3..6, z 4..5) and a silicon block at x 10..19,
// y 8..9, z 0..1 that splits it into three segments, both ends free.
VolumePtr freeBarVolume(int beam = 4);
// The released cantilever as a process leaves it: a silicon substrate below
// z = 4, the beam's anchor of sacrificial oxide (3) at x 4..9 and z 4..5,
// the beam (x 4..31, y 6..9, z 6..7) above the gap left by the removed oxide.
VolumePtr releasedCantileverVolume(int beam = 4);

#endif
