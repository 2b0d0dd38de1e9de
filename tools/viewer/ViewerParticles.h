// The viewer's "particles" mode: a particle file running, optionally following a
// spline file.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument "PARTICLES[,SPLINE]": a ".ptd" file under the data folder and, when
// given, a ".spl" path the particles follow, scaled by (0.8, 0.8, 0.9) about the
// origin as the pets scale theirs. The system draws with "Textures\Particle.bmp"
// and "Textures\Track.bmp" and has run two seconds when the first frame is drawn.
std::unique_ptr<CViewerScene> OpenViewerParticles(const std::string& argument);

// The camera's right vector read from a world-to-clip matrix of a perspective
// camera (its first column, normalised).
QVec3 RightFromViewProjection(const QMatrix& viewProjection);
