// Particle system: construction, configuration, deflector planes and the ".ptd"
// reader and writer. Simulation is in CParticleSystemEx_Update.cpp, drawing in
// CParticleSystemEx_Render.cpp.
#include "Sparvelle/CParticleSystemEx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {

const char kFile[] = ".\\Sparvelle\\CParticleSystemEx";

// The life curve: climbs to 1 in the first ninth of the life, then falls to 0.
const float kLifeKeys[10] = {0, 1, 0.8f, 0.7f, 0.6f, 0.5f, 0.35f, 0.25f, 0.15f, 0};
constexpr int kDirectionCount = 100;
// Ramp entries of the six colour keys of a particle file.
const int kKeyEntries[6] = {0, 64, 96, 128, 196, 255};
constexpr int kPlaneRecordSize = 36;

// Typed reads of a particle file, with the checks its counts need.
class CPtdReader {
 public:
  // Keeps both pointers without copying, so the file and the name must outlive the reader.
  CPtdReader(CBufferedFile* file, const char* name) : m_pFile(file), m_name(name) {}
  int32_t Int() { return static_cast<int32_t>(m_pFile->ReadDword()); }
  float Float() { return m_pFile->ReadFloat(); }
  // x, y, z of a 16-byte vector.
  QVec3 Vector() {
    QVec3 v;
    v.x = Float();
    v.y = Float();
    v.z = Float();
    // The fourth float is read only to step past it; WriteVector fills it with 1.
    Float();
    return v;
  }
  int64_t Left() { return int64_t(m_pFile->GetSize()) - m_pFile->GetPosition(); }
  // Fatal naming the file when the value lies outside low..high.
  void CheckRange(const char* what, int64_t value, int64_t low, int64_t high) {
    // The 64-bit parameters let products and unsigned counts arrive here without wrapping.
    if (value < low || value > high)
      OSTREL_FATAL_AT(kFile, __LINE__, "Particle file %s malformed: %s %lld outside %lld..%lld", m_name, what,
                      static_cast<long long>(value), static_cast<long long>(low), static_cast<long long>(high));
  }

 private:
  CBufferedFile* m_pFile;
  const char* m_name;
};

void WriteInt(FILE* f, int32_t v) {
  // Shifting fixes the byte order as lowest first whatever the host: 258 is written as 2, 1, 0, 0.
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  std::fwrite(b, 1, 4, f);
}
void WriteFloat(FILE* f, float v) {
  int32_t bits;
  std::memcpy(&bits, &v, 4);
  WriteInt(f, bits);
}
void WriteVector(FILE* f, const QVec3& v) {
  WriteFloat(f, v.x);
  WriteFloat(f, v.y);
  WriteFloat(f, v.z);
  WriteFloat(f, 1.0f);
}

}  // namespace

CParticleSystemEx::CParticleSystemEx() {
  m_LifeCurve.Build(10, kLifeKeys, 0, 1, true, false);
  QVec3 directions[kDirectionCount];
  for (QVec3& d : directions)
    d = RandomUnitVector();
  m_DirectionTable.Build(kDirectionCount, directions, 0, 1, false, false);
}

CParticleSystemEx::~CParticleSystemEx() {
  DestroyPool();
  m_pPathSpline.reset();
  DeletePlanes();
  m_DirectionTable.Clear();
  m_LifeCurve.Clear();
}

// Keeps the number, which Save writes, in step with the member function it selects. Load passes
// the file's value straight in, so the fatal default is also the check on that field.
void CParticleSystemEx::SetAppearanceType(int type) {
  m_iAppearanceType = type;
  switch (type) {
    case 0:
      m_pAppear = &CParticleSystemEx::AppearAtPoint;
      break;
    case 1:
      m_pAppear = &CParticleSystemEx::AppearOnSegment;
      break;
    case 2:
      m_pAppear = &CParticleSystemEx::AppearOnSphere;
      break;
    default:
      OSTREL_FATAL_AT(kFile, __LINE__, "Incorrect Appeareance Type:%d", type);
  }
}

// Pairs the number with its member function as SetAppearanceType does, but Load and Save do not
// handle this type, so it has to be set separately from the file.
void CParticleSystemEx::SetUpdateType(int type) {
  m_iUpdateType = type;
  switch (type) {
    case 0:
      m_pUpdate = &CParticleSystemEx::UpdatePhysics;
      break;
    case 1:
      m_pUpdate = &CParticleSystemEx::UpdateAlongSpline;
      break;
    default:
      OSTREL_FATAL_AT(kFile, __LINE__, "Incorrect Particle Update Type:%d", type);
  }
}

// Takes ownership of the spline and releases the one held before; null just drops the old one.
void CParticleSystemEx::SetPathSpline(CSpline* spline) { m_pPathSpline.reset(spline); }

void CParticleSystemEx::SetPoolSize(int poolSize, int trailLength) {
  // The old pool is destroyed while the two sizes still describe it, then they change and the new
  // pool is built from them.
  DestroyPool();
  m_iPoolSize = poolSize;
  m_iTrailLength = trailLength;
  m_bPoolBuilt = false;
  CreatePool();
}

void CParticleSystemEx::SetEmitterPosition(float x, float y, float z) {
  m_vEmitterPoint = QVec3(x, y, z);
  // Both segment ends follow the point, so a segment set earlier collapses to zero length.
  m_vSegmentA = m_vEmitterPoint;
  m_vSegmentB = m_vEmitterPoint;
}

// The list owns its planes and grows at the head, so index 0 of GetPlane is the plane added last
// and earlier indices shift by one.
void CParticleSystemEx::AddPlane(const QVec3& normal, const QVec3& point, float restitution, int reaction) {
  auto* plane = new CDeflectorPlane;
  plane->m_vNormal = normal;
  plane->m_vPoint = point;
  plane->m_fRestitution = restitution;
  plane->m_iReaction = reaction;
  plane->m_pNext = m_pPlanes;
  m_pPlanes = plane;
}

void CParticleSystemEx::RemovePlane(CDeflectorPlane* plane) {
  // Walking the links rather than the planes lets the head be unlinked like any other. A plane
  // that is not in the list is neither unlinked nor deleted.
  for (CDeflectorPlane** link = &m_pPlanes; *link; link = &(*link)->m_pNext) {
    if (*link == plane) {
      *link = plane->m_pNext;
      delete plane;
      return;
    }
  }
}

CDeflectorPlane* CParticleSystemEx::GetPlane(int index) const {
  CDeflectorPlane* p = m_pPlanes;
  for (int i = 0; p && i < index; ++i)
    p = p->m_pNext;
  // An index past the end has already walked to null; a negative one skips the loop and would
  // otherwise return the head.
  return index < 0 ? nullptr : p;
}

int CParticleSystemEx::GetPlaneCount() const {
  int n = 0;
  for (CDeflectorPlane* p = m_pPlanes; p; p = p->m_pNext)
    ++n;
  return n;
}

void CParticleSystemEx::DeletePlanes() {
  while (m_pPlanes) {
    // The link is read first because the plane that holds it is about to be deleted.
    CDeflectorPlane* next = m_pPlanes->m_pNext;
    delete m_pPlanes;
    m_pPlanes = next;
  }
}

// Reads the fields in exactly the order Save writes them, so a change to one needs the same change
// in the other. Fields are assigned as they are read, with each count checked before anything is
// sized or looped by it.
void CParticleSystemEx::Load(const char* fileName) {
  CBufferedFile* file = g_pFileOpener->Open(fileName);
  if (!file)
    OSTREL_FATAL_AT(kFile, __LINE__, "Couldnt open %s for reading", fileName);
  // A second load replaces the pool rather than leaking it.
  DestroyPool();
  CPtdReader in(file, fileName);
  const int version = in.Int();
  if (version != PARTICLE_FILE_VERSION)
    OSTREL_FATAL_AT(kFile, __LINE__, "Particle file:%s version %d doesnt match with programs :%d", fileName, version,
                    PARTICLE_FILE_VERSION);
  m_iPoolSize = in.Int();
  in.CheckRange("pool size", m_iPoolSize, 1, MAX_POOL_SIZE);
  m_uEmitCount = static_cast<uint32_t>(in.Int());
  // The count is already unsigned, so -1 in the file is tested as 4294967295 and fails against the
  // upper limit, not the lower.
  in.CheckRange("emission count", m_uEmitCount, 0, MAX_EMIT_COUNT);
  m_fEmitInterval = in.Float();
  m_fLife = in.Float();
  // The file holds the size unscaled; Save divides by the same factor.
  m_fSpriteSize = in.Float() * SIZE_SCALE;
  SetAppearanceType(in.Int());
  m_vEmitterPoint = in.Vector();
  m_vSegmentA = in.Vector();
  m_vSegmentB = in.Vector();
  m_fSphereRadius = in.Float();
  m_vInitialVelocity = in.Vector();
  m_vAcceleration = in.Vector();
  m_vTargetVelocity = in.Vector();
  m_bApproachTarget = in.Int() != 0;
  m_fSpeedSpread = in.Float();
  m_iTrailLength = in.Int();
  in.CheckRange("trail length", m_iTrailLength, 0, MAX_TRAIL_LENGTH);
  // Pool size and trail length can each be in range while their product is not: 1000 particles
  // with trails of 8 count as 10000 points. The cast makes the multiplication 64-bit.
  in.CheckRange("trail points", int64_t(m_iPoolSize) * (m_iTrailLength + 2), 0, MAX_TRAIL_POINTS);
  m_fTrailWidth = in.Float();
  m_fTrailSpacing = in.Float();
  m_fTrailFadeRate = in.Float();
  uint8_t keys[6][4];
  // All 24 bytes are read before any gradient is built, because each gradient also needs the key
  // after its own.
  for (auto& key : keys)
    for (uint8_t& channel : key)
      channel = static_cast<uint8_t>(file->ReadByte());
  for (int k = 0; k + 1 < 6; ++k)
    m_Ramp.SetGradient(kKeyEntries[k], kKeyEntries[k + 1], keys[k][0], keys[k][1], keys[k][2], keys[k + 1][0],
                       keys[k + 1][1], keys[k + 1][2], keys[k][3], keys[k + 1][3]);
  // Has to come after the pool size and trail length have been read and checked.
  CreatePool();
  DeletePlanes();
  const int planes = in.Int();
  // A record is two 16-byte vectors and a float, 36 bytes, so the bytes left also bound the count:
  // with 100 left, at most 2 planes pass.
  in.CheckRange("plane count", planes, 0, std::min<int64_t>(MAX_PLANES, in.Left() / kPlaneRecordSize));
  for (int i = 0; i < planes; ++i) {
    QVec3 normal = in.Vector();
    QVec3 point = in.Vector();
    float restitution = in.Float();
    // The record carries no reaction, so a loaded plane gets 0.
    AddPlane(normal, point, restitution, 0);
  }
  g_pFileOpener->Close(file);
}

void CParticleSystemEx::Save(const char* path) const {
  FILE* f = std::fopen(path, "wb");
  if (!f)
    OSTREL_FATAL_AT(kFile, __LINE__, "Couldnt open %s for writing", path);
  WriteInt(f, PARTICLE_FILE_VERSION);
  WriteInt(f, m_iPoolSize);
  WriteInt(f, static_cast<int32_t>(m_uEmitCount));
  WriteFloat(f, m_fEmitInterval);
  WriteFloat(f, m_fLife);
  WriteFloat(f, m_fSpriteSize / SIZE_SCALE);
  WriteInt(f, m_iAppearanceType);
  WriteVector(f, m_vEmitterPoint);
  WriteVector(f, m_vSegmentA);
  WriteVector(f, m_vSegmentB);
  WriteFloat(f, m_fSphereRadius);
  WriteVector(f, m_vInitialVelocity);
  WriteVector(f, m_vAcceleration);
  WriteVector(f, m_vTargetVelocity);
  WriteInt(f, m_bApproachTarget ? 1 : 0);
  WriteFloat(f, m_fSpeedSpread);
  WriteInt(f, m_iTrailLength);
  WriteFloat(f, m_fTrailWidth);
  WriteFloat(f, m_fTrailSpacing);
  WriteFloat(f, m_fTrailFadeRate);
  // Only the six key entries are stored, and Load rebuilds the rest as straight gradients. A ramp
  // made with keys at other entries therefore comes back different in between.
  for (int entry : kKeyEntries) {
    const uint8_t key[4] = {uint8_t(m_Ramp.GetRed(entry)), uint8_t(m_Ramp.GetGreen(entry)),
                            uint8_t(m_Ramp.GetBlue(entry)), uint8_t(m_Ramp.GetAlpha(entry))};
    std::fwrite(key, 1, 4, f);
  }
  const int count = GetPlaneCount();
  WriteInt(f, count);
  // The list holds the planes newest first: write from the tail.
  for (int i = count - 1; i >= 0; --i) {
    // Planes added as A, B, C are listed C, B, A; index 2 writes A first, and loading that file
    // gives the same list again.
    const CDeflectorPlane* p = GetPlane(i);
    WriteVector(f, p->m_vNormal);
    WriteVector(f, p->m_vPoint);
    WriteFloat(f, p->m_fRestitution);
  }
  std::fclose(f);
}
