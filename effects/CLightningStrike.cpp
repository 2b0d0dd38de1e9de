// The lightning bolts.
#include "effects/CLightningStrike.h"

#include <cmath>
#include <string>
#include <strings.h>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "game/GameServices.h"
#include "platform/win/PlatRand.h"
#include "scene/property.h"

namespace {
// The view-cone cosine of decorations and effects at the current aspect ratio.
float ViewConeCosine() { return std::cos(0.6872234f * GetAspectRatio() / 1.3333334f); }

bool IsLightningLoader(const CPropertySet* set) {
  if (!set)
    return false;
  // The comparison below ignores case, so "Lightning" counts as well.
  const std::string loader = set->GetString("loader", "Unknown");
  return strcasecmp(loader.c_str(), "lightning") == 0;
}
}  // namespace

CLightningStrike::CLightningStrike(const char* textureFile, int columns, int rows, float cullingThreshold)
    : m_fThreshold(cullingThreshold) {
  // A copy of the prefix is kept because it has to outlive the change on the next line.
  const std::string prefix = g_pTextureManager->GetPathPrefix();
  g_pTextureManager->SetPathPrefix("");
  m_pTexture = g_pTextureManager->GetTexture(textureFile);
  g_pTextureManager->SetPathPrefix(prefix.c_str());
  // A negative count becomes 0, which leaves a sheet without frames; AddBolt then refuses any
  // frame number.
  columns = columns < 0 ? 0 : columns;
  rows = rows < 0 ? 0 : rows;
  m_Frames.resize(static_cast<size_t>(columns * rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const float u0 = static_cast<float>(c) / columns, u1 = static_cast<float>(c + 1) / columns;
      const float v0 = static_cast<float>(r) / rows, v1 = static_cast<float>(r + 1) / rows;
      // On a sheet of 4 columns and 2 rows, frame 5 is row 1, column 1: u from 0.25 to 0.5 and v
      // from 0.5 to 1. Render lists its strip corners in the same order as these.
      SFrame& f = m_Frames[static_cast<size_t>(r * columns + c)];
      const float corners[4][4] = {{u0, v0, 0, 0}, {u0, v1, 0, 0}, {u1, v1, 0, 0}, {u1, v0, 0, 0}};
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i)
          f.corners[k][i] = corners[k][i];
    }
  m_Bolts.reserve(20);
}

CLightningStrike::~CLightningStrike() {
  // The texture is given back only while the texture manager still exists.
  if (m_pTexture && g_pTextureManager)
    g_pTextureManager->ReleaseTexture(m_pTexture);
}

// The frame is not checked here; AddBolt has already turned away bolts whose frame is out of
// range.
QVec2 CLightningStrike::GetFrameCorner(int frame, int k) const {
  const SFrame& f = m_Frames[static_cast<size_t>(frame)];
  return QVec2(f.corners[k][0], f.corners[k][1]);
}

bool CLightningStrike::AddFromObjects(const SLightningDummy* group, int count) {
  if (count != 2 || !group)
    return false;
  int loader = -1;
  for (int i = 0; i < 2 && loader < 0; ++i)
    if (IsLightningLoader(group[i].properties))
      loader = i;
  if (loader < 0)
    return false;
  const CPropertySet* set = group[loader].properties;
  const float width = set->GetFloat("width", 0);
  const float minWait = set->GetFloat("mintime", 0);
  const float maxWait = set->GetFloat("maxtime", 0);
  const float visible = set->GetFloat("visibletime", 0);
  // The fraction is cut off, so 2.7 means frame 2. AddBolt checks the range.
  const int frame = static_cast<int>(set->GetFloat("sprite", 0));
  // From the higher dummy (the second when both are level) to the other.
  const bool firstHigher = group[0].position.z > group[1].position.z;
  const QVec3& start = firstHigher ? group[0].position : group[1].position;
  const QVec3& end = firstHigher ? group[1].position : group[0].position;
  return AddBolt(width, start, end, minWait, maxWait, visible, frame);
}

bool CLightningStrike::AddBolt(float width, const QVec3& start, const QVec3& end, float minWait, float maxWait,
                               float visibleTime, int frame) {
  const QVec3 axis = start - end;
  // A bolt without length has no direction to draw along.
  if (!(Vec3Length(&axis) > 0))
    return false;
  if (frame < 0 || frame >= GetFrameCount())
    return false;
  auto bolt = std::make_unique<CLightningBolt>();
  bolt->m_fWidth = width;
  bolt->m_vStart = start;
  bolt->m_vEnd = end;
  bolt->m_fMinWait = minWait;
  bolt->m_fMaxWait = maxWait;
  bolt->m_fVisibleTime = visibleTime;
  bolt->m_iFrame = frame;
  // Must come after the wait limits are set, since the first wait is drawn from them.
  ResetTiming(*bolt);
  m_Bolts.push_back(std::move(bolt));
  return true;
}

void CLightningStrike::ResetTiming(CLightningBolt& bolt) {
  bolt.m_fElapsed = 0;
  bolt.m_bWaiting = true;
  // The wait lies between the two limits: with 2 and 6, a random number half way up its range
  // gives about 4 s. When the maximum is not above the minimum, the wait is the minimum.
  bolt.m_fWait = bolt.m_fMinWait;
  if (bolt.m_fMinWait < bolt.m_fMaxWait)
    bolt.m_fWait += static_cast<float>(Plat_Rand()) * (bolt.m_fMaxWait - bolt.m_fMinWait) / 32767;
}

void CLightningStrike::Update(float delta) {
  for (auto& b : m_Bolts) {
    // A bolt changes state at most once per call, and the time left over is dropped because each
    // change starts again from 0.
    b->m_fElapsed += delta;
    if (b->m_bWaiting) {
      if (!(b->m_fWait > b->m_fElapsed)) {
        b->m_fElapsed = 0;
        b->m_bWaiting = false;
      }
    } else if (!(b->m_fVisibleTime > b->m_fElapsed)) {
      ResetTiming(*b);
    }
  }
}

// Rises over the first 0.4 of the flash, holds until 0.6 and falls to 0 at the end: 0.2 gives 64,
// 0.5 gives 128 and 0.8 about 64.
int CLightningStrike::FlashAlpha(float f) {
  float a;
  if (f < 0.4f)
    a = f * 128 / 0.4f;
  else if (f <= 0.6f)
    a = 128;
  else
    a = (1 - (f - 0.6f) / 0.4f) * 128;
  return static_cast<uint8_t>(static_cast<int>(a));
}

void CLightningStrike::Render(const QVec3& eye, const QVec3& viewDirection, const QMatrix& viewProjection) {
  m_iDrawn = 0;
  for (auto& b : m_Bolts) {
    if (b->m_bWaiting)
      continue;
    const QVec3 axis = b->m_vStart - b->m_vEnd;
    const float length = Vec3Length(&axis);
    // The division relies on AddBolt having refused bolts without length.
    const QVec3 d = axis / length;
    const QVec3 mid = b->m_vEnd + d * (length / 2);
    QVec3 t = eye - mid;
    Vec3Normalize(&t, &t);
    // t points from the bolt's middle to the eye, so a bolt straight ahead gives about -1 and is
    // drawn, while one straight behind gives about 1 and is skipped once that exceeds the
    // threshold.
    if (Vec3Dot(&viewDirection, &t) > m_fThreshold)
      continue;
    QVec3 side;
    // Square to both the line of sight and the bolt's axis, so the strip turns about its axis to
    // face the eye.
    Vec3Cross(&side, &t, &d);
    Vec3Normalize(&side, &side);
    // The offset is applied to both sides, so the strip is twice m_fWidth across.
    const QVec3 s = side * b->m_fWidth;
    const int alpha = FlashAlpha(b->m_fVisibleTime > 0 ? b->m_fElapsed / b->m_fVisibleTime : 0);
    SetBlendAdditive();
    SetZBufferState(true, true);
    SetTransformMatrix(&viewProjection);
    g_Triangle3D.Begin(m_pTexture, false);
    // Goes around the strip so that the lower end takes the frame's v0 and the upper end its v1; a
    // fan needs the corners in this circular order.
    const QVec3 p[4] = {b->m_vEnd - s, b->m_vStart - s, b->m_vStart + s, b->m_vEnd + s};
    for (int k = 0; k < 4; ++k) {
      const QVec2 uv = GetFrameCorner(b->m_iFrame, k);
      const float pos[4] = {p[k].x, p[k].y, p[k].z, 1};
      g_Triangle3D.AddVertex(uv.x, 1 - uv.y, pos, 128, 128, 128, alpha);
    }
    g_Triangle3D.DrawFan();
    ++m_iDrawn;
  }
}

// The cosine is taken once, at construction, so a later change of aspect ratio does not reach the
// threshold. At 4:3 it is cos(0.687), about 0.77.
CQWLightning::CQWLightning(const char* textureFile, int columns, int rows)
    : CLightningStrike(textureFile, columns, rows, ViewConeCosine()) {}
