// The floating name label of a villager: the name's row of the shared "names"
// texture, a soft "glow" spot behind it and a thin white rim, tinted by the
// villager's mood and faded out with the distance from the camera. The label keeps
// its size on screen (it grows with the distance) and is drawn through the draw
// queue after every other object. The name rows also serve other screens that show
// villagers' names. Main thread only.
#pragma once
#include <cstdint>

#include "scene/obj.h"

class CQWCamera;
class CTexture;

// Row of the name in the "names" texture (0 "Artus", 1 "Matt", 2 "Atli", 3 "Joe",
// 4 "Bobo", 5 "Ailo", 6 "Isyla", 7 "Oli", 8 "Ket", 9 "Hoka", 10 "Erla", 11 "Nil"),
// any case; -1 for other names.
int GetNPCNameRow(const char* name);

struct SNameUV {
  float u, v, width, height;
};
// u 0, v row x 17/256, width 1, height 17/256.
void GetNPCNameUV(int row, SNameUV* out);

// The mood colour on the 0..128 scale: red (90, 50, 6), green (10, 128, 92) and blue
// (0, 94, 1) blended over mood 0, 0.5 and 1.
void GetNPCMoodColour(float mood, int* red, int* green, int* blue);

class CNPCName : public CBaseRenderObj {
 public:
  static constexpr int TEXT_VERTICES = 20;  // five quads
  static constexpr int GLOW_VERTICES = 4;

  struct SVertex {
    float position[4];
    uint8_t r, g, b, a;  // 0..128
    float u, v;
  };

  // Full opacity up to `nearDistance`, gone at `farDistance`. Finds the textures
  // "names" and "glow" (a missing one is not drawn).
  CNPCName(float nearDistance, float farDistance);

  // Rebuilds the label at `point` for the camera: size, orientation, fade and mood
  // colour. A name without a row leaves the label as it was. A camera on the point or
  // straight above or below it gives no way to face it: invisible that frame.
  void Update(const QVec3& point, const char* name, CQWCamera* camera, float mood);

  // 998999 + the distance's fraction of the range x 1000: after every other object.
  int GetSortKey(float distance, float minimum, float maximum) override;
  float GetDistanceSq(const QVec3& eye) override;
  // The glow, then the text, alpha blended, depth test >= without writes, under the
  // camera's view-projection of the last Update.
  void Render(CRenderer* renderer) override;

  bool IsVisible() const { return m_bVisible; }
  float GetScale() const { return m_fScale; }
  const QVec3& GetPoint() const { return m_vPoint; }
  const SVertex& GetTextVertex(int i) const { return m_aText[i]; }
  const SVertex& GetGlowVertex(int i) const { return m_aGlow[i]; }
  CTexture* GetNamesTexture() const { return m_pNames; }
  CTexture* GetGlowTexture() const { return m_pGlow; }

 private:
  float m_fNear;
  float m_fFar;
  float m_fScale = 1;
  CTexture* m_pNames;
  CTexture* m_pGlow;
  QVec3 m_vPoint{0, 0, 0};
  SVertex m_aText[TEXT_VERTICES];
  SVertex m_aGlow[GLOW_VERTICES];
  bool m_bVisible = false;
  QMatrix m_mViewProjection;
};
