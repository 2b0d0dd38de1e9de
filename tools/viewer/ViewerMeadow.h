// The viewer's "meadow" mode: the lost rabbits' meadow with its two ponds, the
// rabbit house's fence and grate, the eight rabbits set down at their start places
// and Luna at hers, SECONDS into play on the virtual clock (the rabbits idle, hop
// about and flee from her as in the game; she stands). The viewer's eye circles
// the middle of the meadow.
#pragma once
#include <memory>
#include <string>

#include "platform/d3d/PlatMath.h"
#include "tools/viewer/Viewer.h"

// The sphere the viewer's eye keeps in view.
constexpr float kMeadowViewRadius = 360;
inline QVec3 MeadowViewCentre() { return QVec3(-60, 0, 0); }

class CQWCamera;

// The mode's camera at the eye of the viewer's matrix, looking at the view centre.
void AimMeadowCamera(const QMatrix& viewerViewProjection, CQWCamera* camera);

// "SECONDS" from 0 to 3600 (0 when empty); false otherwise.
bool ParseViewerMeadowArgument(const std::string& argument, float* seconds);

// Loads the mode's lists, the meadow, the rabbits and Luna; null (after saying why)
// when the folder has no lost rabbits or one of them does not load.
std::unique_ptr<CViewerScene> OpenViewerMeadow(const std::string& argument);
