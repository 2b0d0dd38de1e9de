// The rotating leaves and their menus: the swing and its reversal in mid-swing,
// the corners turned circularly on screen at either aspect, the menus' slots and
// states, the potion counters, and a leaf drawn at mid-swing.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/CombatGUITestSupport.h"
#include "combat/GUILeafRenderer.h"
#include "game/GameServices.h"
#include "support/RegexText.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A rectangle whose top-left corner is the virtual point (x, y), w x h virtual units at 4:3.
CScreenRect VirtualRect(float x, float y, float w, float h) {
  const float aspect = GetAspectRatio();
  CScreenRect r;
  r.m_fOffsetX = (x - 1792) / 512 * 2 * aspect;
  r.m_fOffsetY = (y - 1920) / 256 * 2;
  r.m_fWidth = w / 512 * 2 * aspect;
  r.m_fHeight = h / 256 * 2;
  return r;
}

CGUILeaf MakeLeaf(float degrees) { return CGUILeaf(nullptr, VirtualRect(2048, 2048, 64, 16), QVec3(2048, 2048, 0), degrees); }

TEST(GUILeaf, SwingsHomeAndAwayInHalfASecond) {
  CGUILeaf leaf = MakeLeaf(90);
  EXPECT_FALSE(leaf.IsShown());
  EXPECT_TRUE(leaf.IsPresent());
  EXPECT_FLOAT_EQ(leaf.GetAngle(), kPi / 2);
  leaf.Appear();
  EXPECT_TRUE(leaf.IsShown());
  EXPECT_TRUE(leaf.IsAppearing());
  leaf.Update(0.25f);
  EXPECT_FLOAT_EQ(leaf.GetProgress(), 0.5f);
  EXPECT_FLOAT_EQ(leaf.GetAngle(), kPi / 4);
  leaf.Update(0.25f);
  EXPECT_FALSE(leaf.IsAppearing());
  EXPECT_TRUE(leaf.IsShown());
  EXPECT_FLOAT_EQ(leaf.GetAngle(), 0);
  leaf.Disappear();
  EXPECT_TRUE(leaf.IsDisappearing());
  leaf.Update(0.125f);
  EXPECT_FLOAT_EQ(leaf.GetAngle(), kPi / 8);
  leaf.Update(0.375f);
  EXPECT_FALSE(leaf.IsShown());
  EXPECT_FALSE(leaf.IsDisappearing());
  EXPECT_FLOAT_EQ(leaf.GetAngle(), kPi / 2);
}

// A reversal goes on from the current angle and takes the fraction already swung.
TEST(GUILeaf, ReversalInMidSwingContinuesFromTheCurrentAngle) {
  CGUILeaf leaf = MakeLeaf(60);
  leaf.Appear();
  leaf.Update(0.15f);  // progress 0.3
  const float angle = leaf.GetAngle();
  EXPECT_NEAR(angle, 60 * 0.7f * kPi / 180, 1e-5f);
  leaf.Disappear();
  EXPECT_TRUE(leaf.IsDisappearing());
  EXPECT_FALSE(leaf.IsAppearing());
  leaf.Update(0);
  EXPECT_NEAR(leaf.GetAngle(), angle, 1e-5f);
  leaf.Update(0.145f);
  EXPECT_TRUE(leaf.IsDisappearing()) << "0.3 x 0.5 s has not passed yet";
  leaf.Update(0.01f);
  EXPECT_FALSE(leaf.IsShown());

  // And back: Appear in mid-disappearance.
  CGUILeaf back = MakeLeaf(60);
  back.Appear();
  back.Update(0.5f);
  back.Disappear();
  back.Update(0.1f);  // progress 0.2 away
  const float away = back.GetAngle();
  back.Appear();
  back.Update(0);
  EXPECT_NEAR(back.GetAngle(), away, 1e-5f);
  back.Update(0.095f);
  EXPECT_TRUE(back.IsAppearing());
  back.Update(0.01f);
  EXPECT_FALSE(back.IsAppearing());
  EXPECT_FLOAT_EQ(back.GetAngle(), 0);
}

TEST(GUILeaf, CallsThatDoNotApplyAreIgnored) {
  CGUILeaf hidden = MakeLeaf(90);
  hidden.Disappear();  // not shown
  EXPECT_FALSE(hidden.IsDisappearing());

  CGUILeaf appearing = MakeLeaf(90);
  appearing.Appear();
  appearing.Update(0.2f);
  appearing.Appear();  // while appearing: no restart
  EXPECT_NEAR(appearing.GetProgress(), 0.4f, 1e-6f);

  CGUILeaf shown = MakeLeaf(90);
  shown.Appear();
  shown.Update(0.5f);
  shown.Appear();  // shown and not disappearing
  EXPECT_FALSE(shown.IsAppearing());
  shown.Disappear();
  shown.Update(0.1f);
  shown.Disappear();  // while disappearing: no restart
  EXPECT_NEAR(shown.GetProgress(), 0.2f, 1e-6f);
}

// The turn is circular on the screen: every corner keeps its distance in pixels
// from the pivot, at 4:3 and at 16:9.
TEST(GUILeaf, CornersTurnCircularlyOnScreen) {
  for (bool wide : {false, true}) {
    SetWidescreen(wide);
    const float aspect = GetAspectRatio();
    // Pixels of a 600-high screen: x units are 600 * aspect / 512, y units 600 / 256.
    const float px = 600 * aspect / 512, py = 600.0f / 256;
    for (float degrees : {90.0f, -45.0f, 30.0f}) {
      CGUILeaf leaf(nullptr, VirtualRect(2048, 2040, 40, 20), QVec3(2040, 2030, 0), degrees);
      const CGUILeaf straight(nullptr, VirtualRect(2048, 2040, 40, 20), QVec3(2040, 2030, 0), 0);
      for (int i = 0; i < 4; ++i) {
        const QVec3 a = leaf.GetTurnedCorner(i), b = straight.GetTurnedCorner(i);
        const float ra = std::hypot((a.x - 2040) * px, (a.y - 2030) * py);
        const float rb = std::hypot((b.x - 2040) * px, (b.y - 2030) * py);
        EXPECT_NEAR(ra, rb, 1e-2f) << "wide " << wide << " angle " << degrees << " corner " << i;
        // The screen angle between the straight and the turned corner is the leaf's angle.
        const float turn = std::atan2((a.y - 2030) * py, (a.x - 2040) * px) -
                           std::atan2((b.y - 2030) * py, (b.x - 2040) * px);
        EXPECT_NEAR(std::remainder(turn - degrees * kPi / 180, 2 * kPi), 0, 1e-4f);
      }
    }
  }
  SetWidescreen(false);
}

class ForcedLeaf : public CGUILeaf {
 public:
  ForcedLeaf() : CGUILeaf(nullptr, CScreenRect(), QVec3(), 10) {}
  void ForceBothSwings() { m_bAppearing = m_bDisappearing = m_bShown = true; }
};

TEST(GUILeafDeathTest, BothSwingsAtOnceAreFatal) {
  EXPECT_DEATH(
      {
        ForcedLeaf leaf;
        leaf.ForceBothSwings();
        leaf.Update(0.1f);
      },
      ConsoleTextPattern("GUILeafRenderer:165> disappear ..."));
}

TEST(GUILeafMenu, SlotsOutOfRangeAndEmptyAreIgnored) {
  CGUILeafMenu menu(3);
  EXPECT_EQ(menu.GetState(), CGUILeafMenu::STATE_HIDDEN);
  menu.Appear();  // no leaves yet
  EXPECT_FALSE(menu.IsShown());
  for (int index : {-1, 3}) {
    menu.SetLeaf(index, nullptr, CScreenRect(), QVec3(), 0);
    menu.SetPresent(index, true);
    menu.SetLeafColour(index, 1, 2, 3, 4);
    EXPECT_FALSE(menu.IsLeafPresent(index));
    EXPECT_EQ(menu.GetLeaf(index), nullptr);
  }
  EXPECT_FALSE(menu.IsLeafPresent(1)) << "an empty slot";
  menu.SetLeaf(1, nullptr, CScreenRect(), QVec3(), 30);
  EXPECT_TRUE(menu.IsLeafPresent(1));
  menu.SetPresent(1, false);
  EXPECT_FALSE(menu.IsLeafPresent(1));
  menu.SetLeafColour(1, 10, 20, 30, 40);
  EXPECT_EQ(menu.GetLeaf(1)->GetColour()[3], 40);
  menu.Appear();
  EXPECT_FALSE(menu.IsShown()) << "the first leaf answers for the menu";
}

TEST(GUILeafMenu, StateFollowsTheFirstLeaf) {
  CGUILeafMenu menu(2);
  menu.SetLeaf(0, nullptr, CScreenRect(), QVec3(), 30);
  menu.SetLeaf(1, nullptr, CScreenRect(), QVec3(), 60);
  menu.Appear();
  EXPECT_EQ(menu.GetState(), CGUILeafMenu::STATE_APPEARING);
  EXPECT_TRUE(menu.GetLeaf(1)->IsAppearing());
  menu.Update(0.5f);
  EXPECT_EQ(menu.GetState(), CGUILeafMenu::STATE_SHOWN);
  menu.Disappear();
  EXPECT_EQ(menu.GetState(), CGUILeafMenu::STATE_DISAPPEARING);
  menu.Update(0.5f);
  EXPECT_EQ(menu.GetState(), CGUILeafMenu::STATE_HIDDEN);
}

TEST(PotionLeafMenu, CountersFollowTheCounts) {
  CPotionLeafMenu menu;
  for (int leaf = 0; leaf < 4; ++leaf) {
    menu.SetLeaf(leaf, nullptr, CScreenRect(), QVec3(), 20);
    for (int c = 0; c < 5; ++c)
      menu.SetCounterLeaf(leaf, c, nullptr, CScreenRect(), QVec3(), 20);
  }
  menu.SetCounterLeaf(4, 0, nullptr, CScreenRect(), QVec3(), 20);  // no such menu: ignored
  const int counts[4] = {7, 3, 0, -2};
  const int shown[4] = {5, 3, 0, 0};
  for (int leaf = 0; leaf < 4; ++leaf)
    menu.SetCount(leaf, counts[leaf]);
  menu.Appear();
  menu.Update(0.1f);
  for (int leaf = 0; leaf < 4; ++leaf) {
    EXPECT_EQ(menu.GetCount(leaf), counts[leaf]);
    EXPECT_EQ(menu.IsLeafPresent(leaf), counts[leaf] > 0) << "leaf " << leaf;
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(menu.GetCounters(leaf).IsLeafPresent(c), c < shown[leaf]) << "leaf " << leaf << " counter " << c;
  }
  EXPECT_TRUE(menu.GetCounters(0).GetLeaf(0)->IsAppearing()) << "counters swing with their page";
  menu.SetLeafColour(1, 128, 128, 128, 64);
  EXPECT_EQ(menu.GetMain().GetLeaf(1)->GetColour()[3], 64);
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(menu.GetCounters(1).GetLeaf(c)->GetColour()[3], 64);
  EXPECT_EQ(menu.GetCounters(0).GetLeaf(0)->GetColour()[3], 128);
  menu.Disappear();
  EXPECT_EQ(menu.GetState(), CGUILeafMenu::STATE_DISAPPEARING);
  EXPECT_TRUE(menu.GetCounters(3).GetLeaf(4)->IsDisappearing());
}

class GUILeafDraw : public CombatGUIWorld {};

// A leaf of 100 x 37.5 pixels hinged at the screen centre, turned away by 90
// degrees (straight down): at mid-swing it points down and to the right at 45
// degrees, in its colour; neither its home nor its away position is covered.
TEST_F(GUILeafDraw, LeafAtMidSwing) {
  LoadTextures({{"leaf", {0xFFFFFFFFu, 0xFFFFFFFFu}}});
  CGUILeaf leaf(Texture("leaf"), VirtualRect(2048, 2048, 64, 16), QVec3(2048, 2048, 0), 90);
  leaf.SetColour(128, 0, 0, 128);
  Clear();
  leaf.Render();
  EXPECT_TRUE(Near(At(Pixels(), 435, 340), kBackground)) << "a hidden leaf is not drawn";
  leaf.Appear();
  leaf.Update(0.25f);
  Clear();
  leaf.Render();
  std::vector<uint32_t> p = Pixels();
  // 60 pixels along the diagonal, a few pixels into the leaf's width.
  EXPECT_TRUE(Near(At(p, 400 + 40, 300 + 45), 0xFFFF0000u)) << std::hex << At(p, 440, 345);
  EXPECT_TRUE(Near(At(p, 400 + 60, 300 + 65), 0xFFFF0000u));
  EXPECT_TRUE(Near(At(p, 460, 310), kBackground)) << "home position";
  EXPECT_TRUE(Near(At(p, 390, 360), kBackground)) << "away position";
  EXPECT_TRUE(Near(At(p, 500, 300 + 110), kBackground)) << "past the leaf's end";
  // Absent or untextured leaves stay invisible.
  leaf.SetPresent(false);
  Clear();
  leaf.Render();
  CGUILeaf bare(nullptr, VirtualRect(2048, 2048, 64, 16), QVec3(2048, 2048, 0), 0);
  bare.Appear();
  bare.Update(0.5f);
  bare.Render();
  p = Pixels();
  EXPECT_TRUE(Near(At(p, 440, 345), kBackground));
  EXPECT_TRUE(Near(At(p, 460, 310), kBackground));
}

}  // namespace
