// Lightning: bolts between pairs of points. Each bolt is a camera-facing textured
// strip stretched from the higher point to the lower one, showing one frame of a
// sprite sheet, that flashes additively for its visible time (fading in and out)
// after a random wait, over and over. Level files define a bolt as a group of two
// dummies, one of which carries "loader" = "lightning" with the bolt's settings.
// CQWLightning takes its culling threshold from the view cone.
//
// No mode places lightning yet; the effect is complete for one that will.
// Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CTexture;
class CPropertySet;

// One level object of a dummy group as the lightning reads it: its position and
// its properties (null when it has none).
struct SLightningDummy {
  QVec3 position;
  const CPropertySet* properties = nullptr;
};

class CLightningBolt {
 public:
  QVec3 m_vStart, m_vEnd;
  float m_fWidth = 0;
  float m_fElapsed = 0;
  float m_fWait = 0;
  float m_fMinWait = 0, m_fMaxWait = 0;
  float m_fVisibleTime = 0;
  int m_iFrame = 0;
  bool m_bWaiting = true;
};

class CLightningStrike {
 public:
  // The texture file by name through the texture manager, read with an empty folder
  // prefix (the manager's prefix is restored afterwards); the sprite sheet has
  // columns × rows frames, numbered row by row. A file that cannot be read is the
  // texture manager's fatal error.
  CLightningStrike(const char* textureFile, int columns, int rows, float cullingThreshold);
  virtual ~CLightningStrike();
  CLightningStrike(const CLightningStrike&) = delete;
  CLightningStrike& operator=(const CLightningStrike&) = delete;

  // A group of exactly two dummies of which one (the first looked at first) has
  // "loader" "lightning": a bolt from the higher dummy to the lower with that
  // dummy's "width", "mintime", "maxtime", "visibletime" and "sprite". True when a
  // bolt was added.
  bool AddFromObjects(const SLightningDummy* group, int count);
  // A bolt waiting for its first flash. A bolt of zero length, or a frame the sheet
  // does not have, is not added (false).
  bool AddBolt(float width, const QVec3& start, const QVec3& end, float minWait, float maxWait, float visibleTime,
               int frame);
  void Update(float delta);
  // Every visible bolt that does not face away from the view cone.
  void Render(const QVec3& eye, const QVec3& viewDirection, const QMatrix& viewProjection);

  // The alpha (0..128) of a flash at elapsed / visible time f.
  static int FlashAlpha(float f);
  static void ResetTiming(CLightningBolt& bolt);

  int GetBoltCount() const { return static_cast<int>(m_Bolts.size()); }
  const CLightningBolt& GetBolt(int i) const { return *m_Bolts[static_cast<size_t>(i)]; }
  int GetFrameCount() const { return static_cast<int>(m_Frames.size()); }
  // Corner k (0..3) of a frame as (u, v).
  QVec2 GetFrameCorner(int frame, int k) const;
  float GetThreshold() const { return m_fThreshold; }
  CTexture* GetTexture() const { return m_pTexture; }
  int GetBoltsDrawn() const { return m_iDrawn; }

 private:
  struct SFrame {
    float corners[4][4];  // u, v and two unused floats
  };
  CTexture* m_pTexture = nullptr;
  float m_fThreshold;
  std::vector<SFrame> m_Frames;
  std::vector<std::unique_ptr<CLightningBolt>> m_Bolts;
  int m_iDrawn = 0;
};

class CQWLightning : public CLightningStrike {
 public:
  // The threshold is the view-cone cosine, cos(0.6872234 × aspect / (4/3)).
  CQWLightning(const char* textureFile, int columns, int rows);
};
