/*
 * Builds a camera-facing text label on the CPU and submits it later as textured triangles. Update
 * does all the geometry: it turns the name into a texture row, sizes and orients the quads, and
 * stores vertices, visibility and the camera's matrix in the object. Render reads only that stored
 * state, so Update has to run first, and again whenever the camera or the point moves. Until an
 * Update succeeds the label stays invisible.
 */
#include "world/npcname.h"

#include <strings.h>

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"

namespace {

// Twelve rows of 17/256 use 204/256 of the texture's height.
constexpr float kRowHeight = 17.0f / 256.0f;
// The index in this list is the texture row, so the order must match the picture; reordering the
// list would show one villager under another's name.
constexpr const char* kNameRows[] = {"Artus", "Matt", "Atli", "Joe", "Bobo", "Ailo",
                                     "Isyla", "Oli",  "Ket",  "Hoka", "Erla", "Nil"};

CTexture* FindTextureNpcName(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

// Blends in two halves that meet at b, so the colour does not jump at mood 0.5. With red's 90, 50,
// 6 a mood of 0.25 gives t = 0.5 and 70, and 0.75 gives 28. Fractions are cut off.
int Blend(float mood, float a, float b, float c) {
  float value;
  if (mood < 0.5f) {
    const float t = 2 * mood;
    value = (1 - t) * a + t * b;
  } else {
    const float t = 2 * (mood - 0.5f);
    value = (1 - t) * b + t * c;
  }
  return static_cast<int>(value) & 0xFF;
}

void SetPosition(CNPCName::SVertex* v, const QVec3& p) {
  v->position[0] = p.x;
  v->position[1] = p.y;
  v->position[2] = p.z;
  v->position[3] = 1;
}

}  // namespace

int GetNPCNameRow(const char* name) {
  if (!name)
    return -1;
  for (int i = 0; i < static_cast<int>(sizeof kNameRows / sizeof kNameRows[0]); ++i)
    if (strcasecmp(name, kNameRows[i]) == 0)
      return i;
  return -1;
}

void GetNPCNameUV(int row, SNameUV* out) {
  out->u = 0;
  out->v = static_cast<float>(row) * kRowHeight;
  out->width = 1.0f;
  out->height = kRowHeight;
}

void GetNPCMoodColour(float mood, int* red, int* green, int* blue) {
  *red = Blend(mood, 90, 50, 6);
  *green = Blend(mood, 10, 128, 92);
  *blue = Blend(mood, 0, 94, 1);
}

CNPCName::CNPCName(float nearDistance, float farDistance)
    : CBaseRenderObj(1),
      m_fNear(nearDistance),
      m_fFar(farDistance),
      m_pNames(FindTextureNpcName("names")),
      m_pGlow(FindTextureNpcName("glow")) {
  for (SVertex* list : {m_aText, m_aGlow}) {
    const int count = list == m_aText ? TEXT_VERTICES : GLOW_VERTICES;
    for (int i = 0; i < count; ++i) {
      SVertex& v = list[i];
      v.position[0] = v.position[1] = v.position[2] = 0;
      v.position[3] = 1;
      // The glow keeps this neutral 128 for red, green and blue: Update changes only its position,
      // texture coordinates and alpha.
      v.r = v.g = v.b = v.a = 128;
      v.u = v.v = 0;
    }
  }
  MatrixIdentity(&m_mViewProjection);
}

void CNPCName::Update(const QVec3& point, const char* name, CQWCamera* camera, float mood) {
  const int row = GetNPCNameRow(name);
  if (row < 0 || !camera)
    return;
  int red, green, blue;
  GetNPCMoodColour(mood, &red, &green, &blue);

  // Set early; the two exits below clear it again when there is no side to face or the label has
  // faded out.
  m_bVisible = true;
  m_vPoint = point;
  m_mViewProjection = camera->GetViewProjection();
  const QVec3 d = point - camera->GetPosition();
  const float dist = Vec3Length(&d);
  // The size grows in step with the distance, which cancels the perspective: 500 units away the
  // text is 100 x 12 units, 1000 away it is 200 x 24.
  const float s = dist / 500.0f;
  m_fScale = s;
  const float w = 50 * s, h = 6 * s, fullHeight = 12 * s;
  const QVec3 z(0, 0, 1);
  QVec3 across;
  if (dist > 0) {
    const QVec3 n = d * (1.0f / dist);
    Vec3Cross(&across, &z, &n);
  }
  // The camera on the label, or straight above or below it: no side to face.
  if (!(dist > 0) || !(Vec3LengthSq(&across) > 1e-12f)) {
    m_bVisible = false;
    return;
  }
  const QVec3 n = d * (1.0f / dist);
  QVec3 r;
  Vec3Normalize(&r, &across);
  QVec3 u;
  Vec3Cross(&u, &n, &r);

  const QVec3 corners[4] = {point + u * h - r * w, point + u * h + r * w, point - u * h - r * w,
                            point - u * h + r * w};
  // Four copies shifted diagonally form the rim, by 1.2 units along each axis at 500 units. The
  // unshifted copy comes last so that its mood colour is drawn over them.
  const QVec3 offsets[5] = {(u + r) * (0.1f * fullHeight), (u - r) * (0.1f * fullHeight),
                            (r - u) * (0.1f * fullHeight), (u * -1.0f - r) * (0.1f * fullHeight), QVec3(0, 0, 0)};
  // The texture's rows count from its top; the batch flips v.
  const float top = 1.0f - static_cast<float>(row) * kRowHeight;
  // Row 1 spans v from 239/256 at its top down to 222/256.
  const float bottom = 1.0f - static_cast<float>(row + 1) * kRowHeight;
  // For a view along +y, r is z x n = -x, so u runs against r: the corners at -r take 1 and those
  // at +r take 0.
  const float us[4] = {1, 0, 1, 0};
  const float vs[4] = {top, top, bottom, bottom};
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 4; ++i) {
      SVertex& v = m_aText[k * 4 + i];
      SetPosition(&v, corners[i] + offsets[k]);
      v.u = us[i];
      v.v = vs[i];
    }

  // With near 100 and far 300, a distance of 250 gives 50 / 200 * 128 = 32. The clamp handles
  // distances outside that span, and a value below 1 truncates to 0 and hides the label.
  float fade = (m_fFar - dist) / (m_fFar - m_fNear) * 128;
  fade = fade < 0 ? 0 : (fade > 128 ? 128 : fade);
  const int alpha = static_cast<int>(fade);
  if (alpha == 0) {
    m_bVisible = false;
    return;
  }
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 4; ++i) {
      SVertex& v = m_aText[k * 4 + i];
      v.r = static_cast<uint8_t>(k == 4 ? red : 128);
      v.g = static_cast<uint8_t>(k == 4 ? green : 128);
      v.b = static_cast<uint8_t>(k == 4 ? blue : 128);
      v.a = static_cast<uint8_t>(alpha);
    }

  const float gh = 1.5f * 1.7f * h;
  const float gw = 1.5f * 1.7f * (100 * s / 4);
  const QVec3 glow[4] = {point + u * gh - r * gw, point + u * gh + r * gw, point - u * gh - r * gw,
                         point - u * gh + r * gw};
  const float gv[4] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    SVertex& v = m_aGlow[i];
    SetPosition(&v, glow[i]);
    v.u = us[i];
    v.v = gv[i];
    v.a = static_cast<uint8_t>(alpha);
  }
}

int CNPCName::GetSortKey(float distance, float minimum, float maximum) {
  const float range = maximum - minimum;
  // An empty range counts as fraction 0, which avoids the division by zero and gives key 998999.
  const float fraction = range > 0 ? (distance - minimum) / range : 0.0f;
  return static_cast<int>(fraction * 1000 + 998999);
}

float CNPCName::GetDistanceSq(const QVec3& eye) {
  const QVec3 d = eye - m_vPoint;
  return Vec3LengthSq(&d);
}

void CNPCName::Render(CRenderer*) {
  if (!m_bVisible)
    return;
  SetTransformMatrix(&m_mViewProjection);
  SetBlendAlpha();
  SetZFunc(5);  // GREATEREQUAL: the depth buffer is cleared to 0
  // Nearer objects still hide the label, but its transparent texels leave no depth behind that
  // could block later drawing.
  SetZBufferState(true, false);
  // A pass whose texture is missing would show a plain white box: it is left out.
  if (m_pGlow) {
    g_Triangle3D.Begin(m_pGlow, false);
    for (const SVertex& v : m_aGlow)
      g_Triangle3D.AddVertex(v.u, v.v, v.position, v.r, v.g, v.b, v.a);
    g_Triangle3D.DrawStrip();
  }
  if (m_pNames) {
    g_Triangle3D.Begin(m_pNames, false);
    for (const SVertex& v : m_aText)
      g_Triangle3D.AddVertex(v.u, v.v, v.position, v.r, v.g, v.b, v.a);
    g_Triangle3D.DrawStrip();
  }
}
