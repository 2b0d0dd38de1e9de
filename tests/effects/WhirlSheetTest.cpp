// The whirl's envelopes on the engine clock (linear and sine, a constant radius,
// a start radius of 0), its spread speeds and its sprites on pixels; the sprite
// sheet's frames, runs, frame rates, refused empty sheet, drawn alpha and cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/CSpriteSheetQuad.h"
#include "effects/CWhirlParticles.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatTime.h"
#include "scene/qwcamera.h"
#include "support/EffectDrawWorld.h"

namespace {

constexpr float kWhirlTwoPi = 6.2831855f;

// The engine clock on a hand-moved millisecond counter, restarted at 0.
class CFakeClock {
 public:
  CFakeClock() {
    g_dwClockStart = 0;
    g_dwClockPause = 0;
    Plat_SetMillisecondSource([this] { return m_uNow; });
    Ostrel_GetTime();
  }
  ~CFakeClock() {
    Plat_SetMillisecondSource({});
    g_dwClockStart = 0;
    g_dwClockPause = 0;
    g_fDeltaTime = 0;
  }
  void SetMs(int ms) { m_uNow = kBase + static_cast<uint32_t>(ms); }

 private:
  static constexpr uint32_t kBase = 700000;
  uint32_t m_uNow = kBase;
};

class WhirlTest : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    LoadWhiteTextures("Effects", {"whirling_particle"}, "");
    m_pClock = std::make_unique<CFakeClock>();
  }
  void TearDown() override {
    m_pClock.reset();
    CEffectDrawWorld::TearDown();
  }
  // Updates the swarm at `ms` after its start.
  void At(CWhirlParticles& whirl, int ms) {
    m_pClock->SetMs(ms);
    whirl.Update();
  }
  std::unique_ptr<CFakeClock> m_pClock;
};

TEST_F(WhirlTest, LinearEnvelopesFadeInHoldAndOut) {
  CWhirlParticles whirl(4);
  whirl.SetRadius(10, 20);
  whirl.SetAlphaEnvelope(false, 0.625f, 0.25f);
  whirl.SetRadiusEnvelope(false, 0.5f);
  whirl.SetDuration(8);
  whirl.Start();
  EXPECT_TRUE(whirl.IsActive());
  struct SCase {
    int ms;
    int alpha;
    float radiusScale;
  } cases[] = {
      {1000, 64, 1.5f},  // an eighth: half faded in; halfway through the swell (a quarter)
      {2000, 128, 2.0f},  // faded in; at the end radius
      {4000, 128, 2.0f},
      {7000, 128, 1.5f},  // seven eighths: still full; halfway back
      {7500, 64, 1.25f},  // half faded out
  };
  for (const SCase& c : cases) {
    At(whirl, c.ms);
    EXPECT_NEAR(whirl.GetAlpha(), c.alpha, 1) << c.ms;
    EXPECT_NEAR(whirl.GetRadiusScale(), c.radiusScale, 1e-3f) << c.ms;
  }
  // The sprites take the envelope one update late.
  EXPECT_EQ(whirl.GetSprite(0).alpha, 128);
  EXPECT_EQ(whirl.GetSprite(0).targetAlpha, whirl.GetAlpha());
  At(whirl, 8000);
  EXPECT_EQ(whirl.GetAlpha(), 0);
  EXPECT_FALSE(whirl.IsActive());
  // Full until seven eighths, then down to 0 at the end.
  EXPECT_EQ(whirl.AlphaEnvelope(0.125f), 64);
  EXPECT_EQ(whirl.AlphaEnvelope(0.8749f), 128);
  EXPECT_EQ(whirl.AlphaEnvelope(0.9375f), 64);
}

TEST_F(WhirlTest, SineEnvelopesMaxAlphaAndRadiiThatCannotSwell) {
  CWhirlParticles whirl(3);
  whirl.SetRadius(10, 10);  // constant radius under any envelope
  whirl.SetMaxAlpha(0.5f);
  whirl.SetDuration(2);
  whirl.Start();
  At(whirl, 1000);
  EXPECT_EQ(whirl.GetAlpha(), 64);  // sin(pi / 2) x 128 x 0.5
  EXPECT_FLOAT_EQ(whirl.GetRadiusScale(), 1.0f);
  // A start radius of 0 has nothing to swell from: the scale stays 1.
  whirl.SetRadius(0, 30);
  whirl.Start();
  At(whirl, 1500);
  EXPECT_FLOAT_EQ(whirl.GetRadiusScale(), 1.0f);
  whirl.SetRadiusEnvelope(false, 0.5f);
  At(whirl, 1800);
  EXPECT_FLOAT_EQ(whirl.GetRadiusScale(), 1.0f);
}

TEST_F(WhirlTest, SpeedsSpreadAroundTheSpeedInBothDirections) {
  CWhirlParticles whirl(200);
  whirl.SetAngularSpeed(0.04f);
  whirl.SetAngularSpeedSpread(0.02f);
  int forward = 0, backward = 0;
  for (int i = 0; i < whirl.GetCount(); ++i) {
    const float s = whirl.GetSprite(i).angularSpeed;
    if (s < 1) {
      EXPECT_GE(s, 0.03f - 1e-6f);
      EXPECT_LE(s, 0.05f + 1e-6f);
      ++forward;
    } else {
      EXPECT_GE(s, kWhirlTwoPi - 0.05f - 1e-5f);
      EXPECT_LE(s, kWhirlTwoPi - 0.03f + 1e-5f);
      ++backward;
    }
  }
  EXPECT_GT(forward, 0);
  EXPECT_GT(backward, 0);
}

TEST_F(WhirlTest, SpriteFacesAwayFromTheAxisAndNothingBeforeStart) {
  CWhirlParticles whirl(1);
  whirl.SetCentre(QVec3(0, 0, 0));
  whirl.SetRadius(50, 50);
  whirl.SetSpriteSize(20, 20);
  whirl.SetDuration(2);
  // A view from the axis out along the sprite's arm, 100 units to half the screen:
  // clip x along the sprite's turning direction, clip y = z / 100.
  const float a = whirl.GetSprite(0).angle;
  QMatrix view;
  view._11 = std::cos(a) / 100;
  view._21 = std::sin(a) / 100;
  view._32 = 1.0f / 100;
  view._43 = 0.5f;
  view._44 = 1;
  whirl.SetTransform(&view);
  auto draw = [&]() {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    whirl.Render();
    return Pixels();
  };
  EXPECT_EQ(draw()[300 * 800 + 400] & 0xFFFFFF, 0u);  // not started: nothing
  whirl.Start();
  At(whirl, 900);
  At(whirl, 1000);  // drawn with the alpha of the update before: 126 of 128
  const std::vector<uint32_t> p = draw();
  // Full face: 20 units across (80 pixels) and 20 high (60 pixels), centred.
  EXPECT_GE((p[300 * 800 + 400] >> 8) & 0xFF, 245u);
  EXPECT_GE((p[300 * 800 + 436] >> 8) & 0xFF, 245u);
  EXPECT_GE((p[272 * 800 + 400] >> 8) & 0xFF, 245u);
  EXPECT_EQ(p[300 * 800 + 450] & 0xFFFFFF, 0u);
  EXPECT_EQ(p[250 * 800 + 400] & 0xFFFFFF, 0u);
}

// ---- sprite sheet ----

class SpriteSheetTest : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    LoadWhiteTextures("Effects", {"sheet"}, "");
    m_pSheet = FindEffectTexture("sheet", __FILE__, __LINE__);
  }
  CTexture* m_pSheet = nullptr;
  CQWCamera m_Camera;
};

TEST_F(SpriteSheetTest, SixteenFramesInSixteenThirtiethsThenStops) {
  CSpriteSheetQuad quad;
  quad.Init(m_pSheet, &m_Camera, 4, 4, -1);
  EXPECT_EQ(quad.GetFrameCount(), 16);
  EXPECT_FLOAT_EQ(quad.GetCycleDuration(), 16.0f / 30);
  EXPECT_FALSE(quad.IsPlaying());
  quad.Update(0.1f);  // not playing: nothing moves
  EXPECT_EQ(quad.GetFramePosition(), 0.0f);
  quad.Play(false);
  std::vector<int> frames;
  const float step = 1.0f / 30 + 1e-6f;
  while (quad.IsPlaying() && frames.size() < 40) {
    quad.Update(step);
    if (quad.IsPlaying())
      frames.push_back(quad.GetCurrentFrame());
  }
  ASSERT_EQ(frames.size(), 16u);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(frames[static_cast<size_t>(i)], i);
  quad.SetFrameRate(15);
  EXPECT_FLOAT_EQ(quad.GetCycleDuration(), 16.0f / 15);
}

TEST_F(SpriteSheetTest, PlayKeepsARunUnlessRestartedAndAnEmptySheetNeverPlays) {
  CSpriteSheetQuad quad;
  quad.Init(m_pSheet, &m_Camera, 4, 4, -1);
  quad.Play(false);
  for (int i = 0; i < 6; ++i)
    quad.Update(0.05f);
  const float before = quad.GetFramePosition();
  EXPECT_GT(before, 0);
  quad.Play(false);
  quad.Update(0.05f);
  EXPECT_GT(quad.GetFramePosition(), before);  // the run went on
  quad.Play(true);
  quad.Update(0.05f);
  EXPECT_EQ(quad.GetFramePosition(), 0.0f);  // from frame 0 again
  CSpriteSheetQuad empty;
  empty.Init(m_pSheet, &m_Camera, 4, 4, 0);
  empty.Play(true);
  EXPECT_FALSE(empty.IsPlaying());
  empty.Update(0.05f);
  EXPECT_FALSE(empty.IsPlaying());
}

TEST_F(SpriteSheetTest, CornersPerPlaneAroundTheCentre) {
  CSpriteSheetQuad quad;
  quad.Init(m_pSheet, &m_Camera, 2, 2, -1);
  quad.SetSize(4, 2);
  quad.SetPosition(QVec3(10, 20, 30));
  struct SCase {
    int plane;
    QVec3 first, third;
  } cases[] = {{0, QVec3(8, 21, 30), QVec3(12, 19, 30)},
               {1, QVec3(10, 18, 31), QVec3(10, 22, 29)},
               {2, QVec3(8, 20, 31), QVec3(12, 20, 29)}};
  for (const SCase& c : cases) {
    quad.SetPlane(c.plane);
    quad.Play(true);
    quad.Update(0.01f);
    EXPECT_EQ(quad.GetCorner(0).x, c.first.x) << c.plane;
    EXPECT_EQ(quad.GetCorner(0).y, c.first.y) << c.plane;
    EXPECT_EQ(quad.GetCorner(0).z, c.first.z) << c.plane;
    EXPECT_EQ(quad.GetCorner(2).x, c.third.x) << c.plane;
    EXPECT_EQ(quad.GetCorner(2).y, c.third.y) << c.plane;
    EXPECT_EQ(quad.GetCorner(2).z, c.third.z) << c.plane;
  }
}

TEST_F(SpriteSheetTest, DrawsTheCurrentCellWithAlphaAtMost254) {
  CSpriteSheetQuad quad;
  quad.Init(m_pSheet, &m_Camera, 4, 4, -1);
  quad.SetSize(10, 10);
  quad.Play(false);
  for (int i = 0; i < 6; ++i)
    quad.Update(1.0f / 30 + 1e-6f);
  ASSERT_EQ(quad.GetCurrentFrame(), 5);  // column 1, row 1
  const float texel = 1.0f / static_cast<float>(m_pSheet->GetHeight());
  for (uint8_t alpha : {uint8_t{128}, uint8_t{255}}) {
    quad.SetAlpha(alpha);
    quad.Render(alpha == 255);
    const CPrimitiveVertexArray& v = g_Triangle3D.GetVertices();
    ASSERT_EQ(v.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(v[i].color, 0xFEFFFFFFu) << int(alpha);
    // Corner 1 at the cell's top-left, one texel down; corner 3 at its bottom-right.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.25f + texel);
    EXPECT_FLOAT_EQ(v[2].u, 0.5f);
    EXPECT_FLOAT_EQ(v[2].v, 0.5f);
  }
  // After the last frame the next update stops the run and nothing is drawn.
  for (int i = 0; i < 11; ++i)
    quad.Update(1.0f / 30 + 1e-6f);
  EXPECT_FALSE(quad.IsPlaying());
}

}  // namespace
