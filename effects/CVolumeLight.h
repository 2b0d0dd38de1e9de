// CVolumeLight: a light shaft between two points, a flat band turned about its own
// axis to face the camera and added onto the scene, with a square light spot lying
// flat at the spot end. It fades out beyond a far distance and inside a near one.
// Update computes, clips against the current camera and draws at once; the sector
// runs it in a pass of its own and never queues it. A sector builds one from a
// dummy group ("loader" "VolumeLight"). Main thread only.
#pragma once
#include "scene/niceobjectbase.h"

class CTexture;

class CVolumeLight : public CNiceObjectBase {
 public:
  // Fatal "Texture %s not found" when either texture is missing.
  CVolumeLight(const QVec3& farEnd, float farRadius, const QVec3& spotEnd, float spotRadius,
               const char* lightTexture, const char* spotTexture);

  void SetFadeDistances(float minVisible, float minStartFade, float maxVisible, float maxStartFade);

  // Draws the spot and the shaft (nothing beyond the visible distances).
  void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) override;
  void Draw() override {}
  void SortSprites() override {}

  // The alpha of both parts at distance d from the middle of the shaft; negative
  // when nothing is drawn.
  float AlphaAt(float d) const;

  const QVec4& GetSpotCorner(int i) const { return m_aSpot[i]; }
  const QVec4& GetShaftCorner(int i) const { return m_aShaft[i]; }
  // The alpha of the last Update (negative when nothing was drawn), and whether its
  // shaft was drawn.
  float GetLastAlpha() const { return m_fLastAlpha; }
  bool DrewShaft() const { return m_bDrewShaft; }

 private:
  CTexture* m_pLight;
  CTexture* m_pSpot;
  QVec3 m_vSpotEnd;
  float m_fSpotRadius;
  QVec3 m_vFarEnd;
  float m_fFarRadius;
  QVec4 m_aSpot[4];
  QVec4 m_aShaft[4];
  float m_fMinVisible = 0, m_fMinStartFade = 0, m_fMaxVisible = 0, m_fMaxStartFade = 0;
  float m_fLastAlpha = -1;
  bool m_bDrewShaft = false;
};
