// ".ptd" and ".spl" writers.
#include "tools/formats/ParticleFiles.h"

#include "tools/formats/ByteWriter.h"

namespace {

// x, y, z and a fourth float of 1.0.
void Vector(CByteWriter& w, const QVec3& v) { w.F32(v.x).F32(v.y).F32(v.z).F32(1.0f); }

}  // namespace

// Writes particle systems and splines as plain sequences of binary fields. Nothing in the output
// names a field, so the order of the write calls is the format itself. Vectors go through one
// helper that takes 16 bytes each.
std::string WritePtd(const SPtdFile& f) {
  CByteWriter w;
  w.I32(f.version).I32(f.poolSize).I32(f.emitCount).F32(f.emitInterval).F32(f.life).F32(f.spriteSize);
  w.I32(f.appearanceType);
  Vector(w, f.emitterPoint);
  Vector(w, f.segmentA);
  Vector(w, f.segmentB);
  w.F32(f.sphereRadius);
  Vector(w, f.initialVelocity);
  Vector(w, f.acceleration);
  Vector(w, f.targetVelocity);
  w.I32(f.approachTarget).F32(f.speedSpread).I32(f.trailLength).F32(f.trailWidth).F32(f.trailSpacing);
  w.F32(f.trailFadeRate);
  for (const auto& key : f.keys)
    for (uint8_t channel : key)
      w.U8(channel);
  // The override changes only the number written; the loop below still writes the planes that are
  // really in the list.
  w.I32(f.overridePlaneCount ? f.planeCountOverride : static_cast<int32_t>(f.planes.size()));
  for (const SPtdPlane& p : f.planes) {
    Vector(w, p.normal);
    Vector(w, p.point);
    w.F32(p.restitution);
  }
  return w.Data();
}

std::string WriteSpl(const SSplFile& f) {
  CByteWriter w;
  w.I32(f.version);
  // Without the loop flag the point count follows the version directly, at byte 4 instead of byte
  // 8.
  if (f.version == 101)
    w.I32(f.loop);
  w.I32(f.overrideCount ? f.countOverride : static_cast<int32_t>(f.points.size()));
  for (const QVec3& p : f.points)
    Vector(w, p);
  return w.Data();
}
