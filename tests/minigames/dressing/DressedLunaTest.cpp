// The dressed Luna: her catalogue from the models that exist and the dressing
// record's availability, the change through its four phases on the test clock
// (refusals, flash values, the recolouring, the commit a frame after the end, the
// new top's skin from phase 3, the whirl), the white flash on real pixels only over
// the changing item, her idle clips, mouse turning, and the fatal missing clip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "combat/CombatGUITestSupport.h"
#include "game/CGameData.h"
#include "game/MainWindowProc.h"
#include "minigames/dressing/CDressedLuna.h"
#include "game/CDressingState.h"
#include "platform/win/PlatKeyboard.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "support/TestClock.h"

namespace {

struct SBox {
  const char* name;
  float x0, z0, x1, z1;  // in the x-z plane, facing the camera
  int r, g, b;
};
// Luna's parts as boxes before a camera looking along +y: the body a grey column,
// the tops red and blue over its middle, one accessory.
const SBox kParts[] = {{"luna", -10, 0, 10, 60, 100, 100, 100},   {"top1", -6, 30, 6, 45, 255, 0, 0},
                       {"top2", -6, 30, 6, 45, 0, 0, 255},       {"top1_body", -2, 45, 2, 48, 200, 150, 120},
                       {"top2_body", -2, 45, 2, 48, 200, 150, 120}, {"access1", -2, 55, 2, 59, 0, 255, 0}};

class DressedLunaWorld : public CombatGUIWorld {
 protected:
  void SetUp() override {
    CombatGUIWorld::SetUp();
    if (HasFatalFailure())
      return;
    std::vector<SResEntry> list;
    for (const SBox& p : kParts) {
      SBmoModel m;
      m.bones = {BmoBone("Root")};
      SBmoMesh mesh;
      mesh.material = std::string("M") + p.name;
      mesh.palette = {0};
      const uint8_t bytes[4] = {255, 0, 0, 0};
      BmoAddBox(mesh, p.x0, -1, p.z0, p.x1, 1, p.z1, bytes);
      m.meshes = {mesh};
      Data(std::string("Dressing\\") + p.name + ".bmo", WriteBmo(m, 0x0202));
      Data(std::string("Dressing\\Materials\\M") + p.name + ".mat", WriteMat(MatDiffuse("DiffuseSkin", p.r, p.g, p.b)));
      list.push_back({"Model", p.name, std::string("Dressing\\") + p.name, {{"Static", "false"}}});
      if (m_sMissingClip != p.name) {
        Anim(std::string("Dressing\\") + p.name + ".ban", 0);
        list.push_back({"Anim", p.name, std::string("Dressing\\") + p.name + ".ban", {{"Repeat", "true"}}});
      }
    }
    for (const char* clip : CDressedLuna::ANIM_NAMES) {
      Anim(std::string("Dressing\\") + clip + ".ban", 0);
      list.push_back({"Anim", clip, std::string("Dressing\\") + clip + ".ban",
                      {{"Repeat", std::string(clip) == "luna-breath" ? "true" : "false"}}});
    }
    List("Dressing\\res.xml", list);
    ASSERT_TRUE(g_pResManager->LoadList("Dressing\\res.xml"));
    m_camera.SetPosition(QVec3(0, -60, 30));
    m_camera.Update();
    // Lit by the ambient colour alone.
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = QVec3(0, 100000, 0);
    m_lights.m_vSecondColour = QVec3(128, 128, 128);
    // A new game: every record worn as group, style 0 (the first style), no top 2.
    CGameData::GetInstance()->GetLiveSlot().Reset();
  }
  void TearDown() override {
    CGameData::GetInstance()->GetLiveSlot().Reset();
    CKeyboard::SetDown(PLAT_VK_LBUTTON, false);
    g_MousePos = {0, 0};
    CombatGUIWorld::TearDown();
  }
  void Start(CDressedLuna& luna) {
    luna.Load();
    luna.SetRecolour([this](bool all) { m_recolours.push_back(all); });
    luna.Activate(&m_camera.GetViewProjection(), &m_lights);
    luna.SetPosition(QVec3(0, 0, 0));
    luna.SetFacing(0);
  }
  // One frame of `seconds`.
  void Frame(CDressedLuna& luna, double seconds) {
    m_clock.Advance(seconds);
    Ostrel_UpdateTimer();
    luna.Update(Ostrel_GetTime());
  }

  std::string m_sMissingClip;
  CTestClock m_clock;
  CQWCamera m_camera;
  CLightPair m_lights;
  std::vector<bool> m_recolours;
};

TEST_F(DressedLunaWorld, CatalogueFromTheModelsAndTheRecord) {
  GetDressingState().SetAvailable(1, 1, false);
  CDressedLuna luna;
  Start(luna);
  EXPECT_TRUE(luna.GetRecord(1, 0)->available);
  EXPECT_EQ(luna.GetRecord(1, 0)->group, 1);
  EXPECT_FALSE(luna.GetRecord(1, 1)->available) << "the record locks top style 2";
  EXPECT_EQ(luna.GetRecord(1, 1)->group, 1);
  EXPECT_EQ(luna.GetRecord(2, 0)->group, -1) << "no bottom model";
  EXPECT_FALSE(luna.GetRecord(2, 0)->available);
  EXPECT_EQ(luna.GetRecord(4, 0), nullptr);
  EXPECT_EQ(luna.GetTopBody(0) != nullptr, true);
  EXPECT_EQ(luna.GetShoesBody(0), nullptr);
  ASSERT_EQ(m_recolours.size(), 1u);
  EXPECT_TRUE(m_recolours[0]) << "activation recolours every group";
  EXPECT_EQ(luna.GetWornRecords()[1].style, 0);
  EXPECT_EQ(luna.GetCurrentAnim(), luna.GetBody()->GetModel()->FindTrack(luna.GetCurrentAnim())->GetAnimator());
  luna.Unload();
  EXPECT_EQ(luna.GetRecord(1, 0)->group, -1);
}

TEST_F(DressedLunaWorld, ChangeRunsItsFourPhasesAndCommitsAFrameLater) {
  CDressedLuna luna;
  Start(luna);
  GetDressingState().SetAvailable(1, 1, true);
  EXPECT_FALSE(luna.StartChange(2, 0)) << "no such item";
  ASSERT_TRUE(luna.StartChange(1, 1));
  EXPECT_FALSE(luna.StartChange(0, 0)) << "refused while changing";
  EXPECT_TRUE(luna.IsWhirlOn());
  // A and B at each phase's middle and just past its end (each phase starts at
  // the frame that ended the one before); the top's old skin until phase 3.
  const struct {
    double step;
    int state, a, b;
    bool newSkin;
  } frames[] = {
      {0.16, 0, 64, 0, false},   {0.161, 1, 128, 0, false}, {0.04, 1, 128, 64, false}, {0.041, 2, 128, 128, false},
      {0.04, 2, 64, 128, false}, {0.041, 3, 0, 128, true},  {0.16, 3, 0, 64, true},    {0.161, 6, 0, 0, true},
  };
  for (const auto& f : frames) {
    Frame(luna, f.step);
    EXPECT_EQ(luna.GetChangeState(), f.state) << f.step;
    EXPECT_NEAR(luna.GetFlashA(), f.a, 1) << f.state;
    EXPECT_NEAR(luna.GetFlashB(), f.b, 1) << f.state;
    EXPECT_EQ(luna.GetShownSkinPart(1), luna.GetTopBody(f.newSkin ? 1 : 0)) << f.state;
    EXPECT_EQ(luna.GetWornRecords()[1].style, 0) << "not worn before the commit";
  }
  // The worn textures were recoloured with the current colour at the end of phase 2.
  ASSERT_EQ(m_recolours.size(), 2u);
  EXPECT_FALSE(m_recolours[1]);
  Frame(luna, 1.0 / 60);
  EXPECT_FALSE(luna.IsChanging());
  EXPECT_EQ(luna.GetChangeState(), CDressedLuna::STATE_IDLE);
  EXPECT_EQ(luna.GetWornRecords()[1].style, 1);
  EXPECT_FALSE(luna.IsWhirlOn());
  EXPECT_EQ(luna.GetShownSkinPart(1), luna.GetTopBody(1));
  // An accessory changes without a whirl.
  ASSERT_TRUE(luna.StartChange(0, 0));
  EXPECT_FALSE(luna.IsWhirlOn());
}

TEST_F(DressedLunaWorld, UnavailableItemIsRefused) {
  GetDressingState().SetAvailable(1, 1, false);
  CDressedLuna luna;
  Start(luna);
  EXPECT_FALSE(luna.StartChange(1, 1));
  EXPECT_FALSE(luna.IsChanging());
}

TEST_F(DressedLunaWorld, FlashWhitensOnlyTheChangingItem) {
  CDressedLuna luna;
  Start(luna);
  ASSERT_TRUE(luna.StartChange(1, 0));  // the worn red top, again
  Frame(luna, 0.16);                     // phase 0, A = 64
  ASSERT_EQ(luna.GetFlashA(), 64);
  auto draw = [&] {
    Clear();
    ResetRenderStates();
    luna.Render(Ostrel_GetTime());
    return Pixels();
  };
  const std::vector<uint32_t> p = draw();
  // Screen pixel of a point of the x-z plane.
  auto at = [&](float x, float z) {
    const float in[4] = {x, -1, z, 1};
    float clip[4], screen[4];
    Vec4Transform(reinterpret_cast<QVec4*>(clip), reinterpret_cast<const QVec4*>(in), &m_camera.GetViewProjection());
    ProjectToScreen2D(screen, clip);
    return AtVirtual(p, screen[0], screen[1]);
  };
  const uint32_t top = at(0, 37), body = at(-8, 20), outside = at(-20, 20);
  // Half white over the top (blue is the white's alone), nothing over the rest.
  EXPECT_NEAR(static_cast<int>(top & 0xFF), 128, 8) << std::hex << top;
  EXPECT_TRUE(Near(body, 0xFF646464u)) << std::hex << body;
  EXPECT_EQ(outside & 0xFFFFFF, kBackground & 0xFFFFFF) << std::hex << outside;
}

TEST_F(DressedLunaWorld, IdleClipAfterTheWaitThenBackToBreathing) {
  CDressedLuna luna;
  Start(luna);
  CAnimator* breath = luna.GetCurrentAnim();
  EXPECT_EQ(luna.GetIdleState(), 1);
  Frame(luna, 7.9);
  EXPECT_EQ(luna.GetIdleState(), 1) << "never before 8 s";
  Frame(luna, 7.2);
  ASSERT_EQ(luna.GetIdleState(), 2) << "always by 15 s";
  EXPECT_NE(luna.GetCurrentAnim(), breath);
  // The idle clip (20 frames) ends; she breathes again.
  for (int i = 0; i < 120 && luna.GetIdleState() == 2; ++i) {
    Frame(luna, 1.0 / 30);
    luna.GetBody()->GetModel()->Update();
  }
  EXPECT_EQ(luna.GetIdleState(), 1);
  EXPECT_EQ(luna.GetCurrentAnim(), breath);
}

TEST_F(DressedLunaWorld, HeldMouseKeepsTurningHer) {
  CDressedLuna luna;
  Start(luna);
  g_MousePos = {400, 300};
  CKeyboard::SetDown(PLAT_VK_LBUTTON, true);
  Frame(luna, 1.0 / 60);
  EXPECT_FLOAT_EQ(luna.GetFacing(), 0);
  g_MousePos = {600, 300};  // a quarter of the client width to the right, held there
  const int width = g_Engine.rcClient.right - g_Engine.rcClient.left;
  Frame(luna, 1.0 / 60);
  Frame(luna, 1.0 / 60);
  EXPECT_NEAR(luna.GetFacing(), 2 * 0.1f * 200 / width, 1e-5f);
  CKeyboard::SetDown(PLAT_VK_LBUTTON, false);
  Frame(luna, 1.0 / 60);
  EXPECT_NEAR(luna.GetFacing(), 2 * 0.1f * 200 / width, 1e-5f);
}

class DressedLunaMissingClip : public DressedLunaWorld {
 protected:
  DressedLunaMissingClip() { m_sMissingClip = "top2"; }
};

using DressedLunaMissingClipDeathTest = DressedLunaMissingClip;

TEST_F(DressedLunaMissingClipDeathTest, IsFatalNamingIt) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CDressedLuna luna;
        luna.Load();
      },
      testing::ExitedWithCode(1), "Could not find animation top2");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
