// CLabCleanAnimObj: a piece of lab equipment that plays its own clip, either back
// to back or in plays of a set length separated by pauses. A cloud object also
// puffs a translucent quad from each of its bones that grows to three times its
// size while it fades out over one play. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "scene/animatedobj.h"

class CAnimator;
class CBone;
class CTexture;

class CLabCleanAnimObj : public CAnimatedObj {
 public:
  static constexpr int kMaxBones = 4;
  struct CCloudParams {
    CTexture* texture = nullptr;
    float width = 0, height = 0;
    char boneNames[kMaxBones][256] = {};
    int boneCount = 0;
  };

  // Model `name` from the Model group, its clip "<name>_anim" from the Anim group
  // blending in over one second; scaled x3.
  CLabCleanAnimObj(const char* name, bool isCloud, const CCloudParams* cloud);
  ~CLabCleanAnimObj() override = default;

  void Animate(float dt);
  void DrawWithMode(int mode) override;
  void SetContinuous(bool on) { m_bContinuous = on; }
  void SetWaitInterval(float seconds) { m_fWaitInterval = seconds; }
  // Sets the clip's rate so that one play lasts `seconds`.
  void SetDuration(float seconds);

  bool IsContinuous() const { return m_bContinuous; }
  float GetWaitInterval() const { return m_fWaitInterval; }
  float GetDuration() const { return m_fDuration; }
  bool IsPlaying() const { return m_bPlaying; }
  float GetProgress() const { return m_fProgress; }
  uint8_t GetCloudAlpha() const { return m_byCloudAlpha; }
  float GetCloudWidth() const { return m_fCloudWidth; }
  float GetCloudHeight() const { return m_fCloudHeight; }
  bool IsCloud() const { return m_bIsCloud; }
  int GetBoneCount() const { return m_iBoneCount; }
  const QVec3& GetCloudCorner(int bone, int corner) const { return m_avCorners[bone][corner]; }
  CAnimator* GetAnimator() const { return m_pAnimator; }
  // How many times the clip was started from its beginning.
  int GetRestartCount() const { return m_iRestarts; }

 private:
  void RestartTrack();
  void DrawCloudQuad(int bone);

  bool m_bContinuous = true;
  float m_fWaitInterval = 1;
  float m_fDuration = 1;
  bool m_bPlaying = false;
  float m_fTimer = 0;
  float m_fNaturalLength = 1;
  CAnimator* m_pAnimator = nullptr;
  bool m_bIsCloud = false;
  uint8_t m_byCloudAlpha = 0;
  float m_fProgress = 0;
  // Cloud block.
  CTexture* m_pCloudTexture = nullptr;
  float m_fCloudWidth = 0, m_fCloudHeight = 0;
  float m_fBaseWidth = 0, m_fBaseHeight = 0;
  QVec3 m_avBonePoints[kMaxBones];
  QVec3 m_avCorners[kMaxBones][4];
  CBone* m_apBones[kMaxBones] = {};
  std::string m_astrBoneNames[kMaxBones];
  int m_iBoneCount = 0;
  int m_iRestarts = 0;
};
