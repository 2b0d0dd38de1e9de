// The archery meadow of the sample game: where the targets stand and how large
// their rings are, shared by the builder and the tests that aim at them.
#pragma once
#include "platform/d3d/PlatMath.h"

struct SArcheryTargetPlace {
  QVec3 centre;
  QVec3 left, right, top, bottom;  // the border points: the ring radius on the target
};

// The camera of the scope's zoomed picture and the look-at point of each round
// (0..2, 3 the apple), as the archery mode places it.
QVec3 ArcheryScopeCamera();
QVec3 ArcheryScopeLookAt(int round);
// Where target `round` stands: in front of the scope camera, placed so that the
// scope shows its centre when the aim is on the round's rest point.
SArcheryTargetPlace ArcheryTargetPlace(int round);
// Luna's shooting mark.
QVec3 ArcheryArrowStart();
