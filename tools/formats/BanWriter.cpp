// ".ban" animation writer.
#include "tools/formats/BanWriter.h"

#include "tools/formats/ByteWriter.h"

namespace {

// Turns an animation into bytes by appending its fields in a fixed order to one buffer. Every list
// is a 16-bit count followed by its entries, and the version decides whether rest values and
// events are present.
void Vec3(CByteWriter& w, const QVec3& v) { w.F32(v.x).F32(v.y).F32(v.z); }

void Quat(CByteWriter& w, const QQuat& q) { w.F32(q.x).F32(q.y).F32(q.z).F32(q.w); }

void VectorKeys(CByteWriter& w, const std::vector<SBanVectorKey>& keys) {
  w.U16(static_cast<uint16_t>(keys.size()));
  for (const auto& k : keys) {
    w.U16(k.frame);
    Vec3(w, k.value);
  }
}

}  // namespace

std::string WriteBan(const SBanFile& a) {
  CByteWriter w;
  w.Bytes("BAN ").U16(a.version).U16(a.frameCount).U16(a.framesPerSecond);
  w.U16(static_cast<uint16_t>(a.channels.size()));
  const bool rest = a.version >= 0x0101;
  for (const SBanChannel& c : a.channels) {
    w.CString(c.bone);
    // Each rest value stands directly before its own track's keys, so the three version tests
    // cannot be merged into one block.
    if (rest)
      Vec3(w, c.restPosition);
    VectorKeys(w, c.positions);
    if (rest)
      Quat(w, c.restRotation);
    w.U16(static_cast<uint16_t>(c.rotations.size()));
    for (const auto& k : c.rotations) {
      w.U16(k.frame);
      Quat(w, k.value);
    }
    if (rest)
      Vec3(w, c.restScale);
    VectorKeys(w, c.scales);
  }
  if (a.version >= 0x0102) {
    w.U16(static_cast<uint16_t>(a.events.size()));
    for (const auto& e : a.events)
      w.U32(e.frame).U32(e.id);
  }
  return w.Data();
}
