// The dressing game played over the sample game on the bench: the wardrobe on the
// "Dressing" keys and the mouse (positions, styles as "Outfits.Locked" opens them,
// what a change or a drag holds back, the pad's reset, one client width of drag
// round the colour wheel), the working texture rewritten from two variants, the
// icon recoloured only when the wheel moves, a confirmed outfit stored with the
// villagers' moods, the pause's key pictures and its exit storing nothing, the
// colour wheel drawn, and a top put on and the villagers' board on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CTextureManager.h"
#include "effects/EffectSupport.h"
#include "game/CDressingState.h"
#include "game/CSaveSlot.h"
#include "game/MainWindowProc.h"
#include "minigames/dressing/CDressingLuna.h"
#include "minigames/dressing/CDressingNPC.h"
#include "minigames/dressing/COpinionBoard.h"
#include "minigames/dressing/COpinionTable.h"
#include "minigames/dressing/CWardrobeGUI.h"
#include "minigames/dressing/CWardrobeIndicators.h"
#include "platform/d3d/PlatTexture.h"
#include "resources/qwresource.h"
#include "support/KeyPictures.h"
#include "support/MiniGameBench.h"

namespace {

class DressingRun : public CMiniGameBench {
 protected:
  // The mode entered from the main menu with "Outfits.Locked" at `locked`; drawing off.
  CDressingLuna* EnterWith(int locked, const char* from = "MainMenu") {
    Live().SetInt(CSaveSlot::OFS_OUTFITS_LOCKED, locked);
    CDressingLuna* mode = Enter<CDressingLuna>("DressingLuna", from);
    SetDrawing(false);
    return mode;
  }
  // A key-set action pressed now: down this frame, up the next.
  void Press(const char* action) {
    Script().Press("Dressing", action, FrameIndex());
    Run(2);
  }
  static CWardrobeGUI* Wardrobe(CDressingLuna* mode) { return mode->GetWardrobe(); }

  // The first texel of a texture as 0xAARRGGBB.
  static uint32_t Texel(CTexture* texture) {
    CPlatTexture* t = texture ? texture->GetD3DTexture() : nullptr;
    PLAT_LOCKED_RECT locked;
    if (!t || PLAT_FAILED(t->LockRect(0, &locked, nullptr, PLAT_LOCK_READONLY)))
      return 0;
    uint32_t texel;
    std::memcpy(&texel, locked.pBits, 4);
    t->UnlockRect(0);
    return texel;
  }
  // The first texel of a texture set to `argb`.
  static bool SetTexel(CTexture* texture, uint32_t argb) {
    CPlatTexture* t = texture ? texture->GetD3DTexture() : nullptr;
    PLAT_LOCKED_RECT locked;
    if (!t || PLAT_FAILED(t->LockRect(0, &locked, nullptr, 0)))
      return false;
    std::memcpy(locked.pBits, &argb, 4);
    t->UnlockRect(0);
    return true;
  }
  static int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
  // The pixel of a point in the wardrobe's layout units.
  static uint32_t AtLayout(const std::vector<uint32_t>& pixels, float x, float y) {
    const CScreenRect at = WardrobeRect(x, y, 0, 0);
    const int px = static_cast<int>((at.GetLeft2D() - 1792) * 800 / 512);
    const int py = static_cast<int>((at.GetTop2D() - 1920) * 600 / 256);
    return pixels[static_cast<size_t>(py) * 800 + static_cast<size_t>(px)];
  }
  static int Luminance(uint32_t argb) {
    return (Channel(argb, 16) * 3 + Channel(argb, 8) * 5 + Channel(argb, 0) * 2) / 10;
  }

  // The frame after a top was put on. The top shows its colour: a newly worn item
  // keeps ambient level 0, which dims only its ambient light. The board's nine
  // places (the stacks at both ends and the seven between) lie whole on the
  // screen in rows of their own, clear of one another; on each the face of the
  // villager on top shows clear of its gauge, and its name stands in light letters
  // on a dark band.
  void ExpectTheTopAndTheBoardOnScreen(CDressingLuna* mode) {
    const std::vector<uint32_t> frame = DrawnFrame();
    ASSERT_EQ(frame.size(), 800u * 600u);
    CDressingCloth* top = mode->GetLuna().GetCloth(1, mode->GetLuna().GetWornRecords()[1].style);
    ASSERT_NE(top, nullptr);
    const uint8_t level = top->m_uAmbientLevel;
    EXPECT_EQ(level, 0);
    top->m_uAmbientLevel = 128;  // the top's silhouette, drawn alone at full level
    const std::vector<uint32_t> alone = DrawnFrame([&] { top->Render(); });
    top->m_uAmbientLevel = level;
    ASSERT_EQ(alone.size(), frame.size());
    int covered = 0, dark = 0;
    for (size_t i = 0; i < alone.size(); ++i)
      if (alone[i] & 0xFFFFFFu) {
        ++covered;
        dark += Luminance(frame[i]) < 24;
      }
    EXPECT_GT(covered, 2000);
    EXPECT_LT(dark, covered / 10) << "of the top's " << covered << " pixels";

    const COpinionBoard& board = mode->GetWardrobe()->GetBoard();
    const CDressingNPC* npcs = mode->GetNPCs();
    struct SBox {
      int npc;
      float t, x0, y0, x1, y1;  // the portrait in pixels
    };
    std::vector<SBox> places;  // the villager on top at each place of the path
    for (int npc = 0; npc < 12; ++npc) {
      const CScreenRect& r = board.GetEntry(npc).GetRect();
      const SBox box{npc,
                     board.GetT(npc),
                     (r.GetLeft2D() - 1792) * 800 / 512,
                     (r.GetTop2D() - 1920) * 600 / 256,
                     (r.GetLeft2D() + r.GetWidth2D() - 1792) * 800 / 512,
                     (r.GetTop2D() + r.GetHeight2D() - 1920) * 600 / 256};
      const float labelBottom = box.y1 + 0.15f * (box.y1 - box.y0);
      EXPECT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= 800 && labelBottom <= 600)
          << "villager " << npc << " at " << box.x0 << "," << box.y0 << " - " << box.x1 << "," << labelBottom;
      auto same = std::find_if(places.begin(), places.end(), [&](const SBox& b) { return b.t == box.t; });
      if (same != places.end())
        *same = box;  // drawn later, on top
      else
        places.push_back(box);
    }
    EXPECT_EQ(places.size(), 9u);
    for (size_t i = 0; i < places.size(); ++i)
      for (size_t j = i + 1; j < places.size(); ++j) {
        const SBox &a = places[i], &b = places[j];
        EXPECT_TRUE(a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0)
            << "villagers " << a.npc << " and " << b.npc << " overlap";
      }
    // The portraits alone, to compare the faces with.
    const std::vector<uint32_t> faces = DrawnFrame([&] {
      SetZBufferState(false, false);
      SetBlendAlpha();
      for (const SBox& box : places)
        DrawScreenRect(npcs[box.npc].m_pPortrait, board.GetEntry(box.npc).GetRect(), 128, 128, 128, 128, 0, 0, 1, 1,
                       true, false);
    });
    ASSERT_EQ(faces.size(), frame.size());
    auto at = [](const std::vector<uint32_t>& p, float x, float y) {
      return p[static_cast<size_t>(std::clamp(static_cast<int>(y), 0, 599)) * 800 +
               static_cast<size_t>(std::clamp(static_cast<int>(x), 0, 799))];
    };
    for (const SBox& box : places) {
      const float w = box.x1 - box.x0, h = box.y1 - box.y0;
      const uint32_t shown = at(frame, box.x0 + 0.5f * w, box.y0 + 0.4f * h);
      const uint32_t face = at(faces, box.x0 + 0.5f * w, box.y0 + 0.4f * h);
      for (int shift : {16, 8, 0})
        EXPECT_NEAR(Channel(shown, shift), Channel(face, shift), 24)
            << "the face of villager " << box.npc << std::hex << ": " << shown << " for " << face;
      int light = 0, band = 0;
      for (float y = box.y1 + 0.02f * h; y < box.y1 + 0.13f * h; y += 1)
        for (float x = box.x0 + 0.15f * w; x < box.x1 + 0.05f * w; x += 1) {
          const int l = Luminance(at(frame, x, y));
          light += l > 190;
          band += l < 70;
        }
      EXPECT_GT(light, 20) << "the name of villager " << box.npc;
      EXPECT_GT(band, 200) << "the name of villager " << box.npc;
    }
  }
};

TEST_F(DressingRun, TheWardrobeOnTheKeysAndTheMouse) {
  CDressingLuna* mode = EnterWith(2);
  ASSERT_NE(mode, nullptr);
  CWardrobeGUI* w = Wardrobe(mode);
  {
    // Positions wrap both ways; groups change on press, not while Luna changes; the pad's button 7 resets.
    ClearSounds();
    EXPECT_EQ(w->GetPosition(), 0);
    Run(1);
    EXPECT_EQ(w->GetGroup(), 1) << "tops first";
    // Back from tops is "OK"; forward from "OK" is tops; each group on its press.
    Script().Hold("Dressing", "PrevGroup", FrameIndex(), FrameIndex() + 5);
    Run(1);
    EXPECT_EQ(w->GetPosition(), 4);
    EXPECT_EQ(w->GetState(), CWardrobeGUI::STATE_OK);
    Run(5);
    EXPECT_EQ(w->GetPosition(), 4) << "held, not repeated";
    Press("NextGroup");
    EXPECT_EQ(w->GetPosition(), 0);
    const int expected[] = {1, 2, 3, 0};
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(w->GetState(), p);
      EXPECT_EQ(w->GetGroup(), expected[p]) << "position " << p;
      Press("NextGroup");
    }
    EXPECT_EQ(w->GetPosition(), 4);
    Press("NextGroup");
    EXPECT_EQ(w->GetPosition(), 0);
    EXPECT_EQ(Sounds().Count("DressingLuna\\Sounds\\SwitchGroup"), 7) << "on every step";

    // Putting the top on holds the groups back until Luna has changed.
    Press("DressUp");
    ASSERT_TRUE(mode->GetLuna().IsChanging());
    Press("NextGroup");
    Press("PrevGroup");
    EXPECT_EQ(w->GetPosition(), 0);
    // Its last frame drawn, as the game draws every frame: the new top takes the change's last level.
    ASSERT_TRUE(RunUntil([&] { return mode->GetLuna().GetChangeState() == CDressedLuna::STATE_COMMIT; }, 120));
    DrawnFrame();
    ASSERT_TRUE(RunUntil([&] { return !mode->GetLuna().IsChanging(); }, 120));
    ExpectTheTopAndTheBoardOnScreen(mode);
    Press("NextGroup");
    EXPECT_EQ(w->GetPosition(), 1);

    // Pad 0's button 7 brings the panel back to tops.
    Press("NextGroup");
    Script().HoldPad(0, 7, FrameIndex(), FrameIndex() + 1);
    Run(2);
    EXPECT_EQ(w->GetPosition(), 0);
    EXPECT_EQ(w->GetState(), 0);
  }
  {
    // Styles step on release over the open ones ("Outfits.Locked" 2: styles 1 and 2), not while Luna changes nor
    // while the wheel is dragged.
    ClearSounds();
    // Locked 2: styles 1 and 2 of every group, either way round.
    for (int g = 0; g < 4; ++g)
      for (int s = 0; s < 4; ++s)
        EXPECT_EQ(GetDressingState().IsAvailable(g, s), s < 2) << g << " " << s;
    Script().Hold("Dressing", "PrevClothes", FrameIndex(), FrameIndex() + 4);
    Run(4);
    EXPECT_EQ(w->GetStyle(1), 0) << "held: not yet";
    EXPECT_TRUE(w->IsUpActive());
    Run(1);
    EXPECT_EQ(w->GetStyle(1), 1) << "released";
    EXPECT_FALSE(w->IsUpActive());
    std::vector<int> up, down;
    for (int i = 0; i < 3; ++i) {
      Press("PrevClothes");
      up.push_back(w->GetStyle(1));
    }
    for (int i = 0; i < 3; ++i) {
      Press("NextClothes");
      down.push_back(w->GetStyle(1));
    }
    EXPECT_EQ(up, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(down, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Sounds().Count("DressingLuna\\Sounds\\SwitchItem"), 7) << "on every release";

    // Not while Luna changes, nor while the wheel is dragged.
    Press("DressUp");
    ASSERT_TRUE(mode->GetLuna().IsChanging());
    Press("PrevClothes");
    EXPECT_EQ(w->GetStyle(1), 1);
    ASSERT_TRUE(RunUntil([&] { return !mode->GetLuna().IsChanging(); }, 120));
    Script().HoldKey(PLAT_VK_RBUTTON, FrameIndex(), FrameIndex() + 10);
    Script().Press("Dressing", "PrevClothes", FrameIndex() + 4);
    Run(8);
    EXPECT_EQ(w->GetStyle(1), 1) << "dragging";
    EXPECT_TRUE(w->GetColourIndicator()->IsShown());
  }
  {
    // One client width of drag to the right, in sixteen moves: the wheel passes all eight variants and comes back
    // where it started, the colour never jumping.
    ClearSounds();
    Run(1);
    const auto position = [&] { return (7 - w->GetSector()) * 0.125f + w->GetBlend() * 0.125f; };
    const float start = position();
    const int frame = FrameIndex();
    Script().HoldKey(PLAT_VK_RBUTTON, frame, frame + 40);
    // Pressed at frame 0 (the cursor goes to the centre); then one move a frame, as
    // the window's mouse-move message gives it.
    Run(1);
    std::vector<int> sectors;
    float last = start;
    for (int i = 1; i <= 16; ++i) {
      g_MousePos = {400 + 50, 300};
      Run(1);
      const float p = position();
      float step = std::fabs(p - last);
      step = std::fmin(step, 1 - step);
      EXPECT_NEAR(step, 1.0f / 16, 1e-3f) << "move " << i;
      last = p;
      sectors.push_back(w->GetSector());
    }
    EXPECT_NEAR(w->GetWheelValue(), -1.0f, 1e-4f);
    for (int s = 0; s < 8; ++s)
      EXPECT_NE(std::find(sectors.begin(), sectors.end(), s), sectors.end()) << "sector " << s;
    const float back = std::fabs(position() - start);
    EXPECT_LT(std::fmin(back, 1 - back), 1e-3f);
    // The highlighted item's record carries the colour shown.
    EXPECT_EQ(mode->GetLuna().GetRecord(1, w->GetStyle(1))->sector, w->GetSector());
  }
  {
    // Word "n" of an item rewritten from words k + 1 and k + 2 (9 meaning 1) at the blend.
    ClearSounds();
    const struct {
      int sector;
      float blend;
      int a, b;  // the words blended
      float weightA;
    } cases[] = {{0, 1.0f, 1, 2, 1.0f}, {0, 0.0f, 1, 2, 0.0f}, {3, 0.5f, 4, 5, 0.5f}, {7, 1.0f, 8, 1, 1.0f},
                 {7, 0.0f, 8, 1, 0.0f}, {7, 0.5f, 8, 1, 0.5f}};
    for (int kind : {CWardrobeGUI::KIND_WORN, CWardrobeGUI::KIND_ICON}) {
      ASSERT_EQ(w->GetTextureCount(2, 1, kind), 1);
      for (const auto& c : cases) {
        w->ApplyItemColours(kind, 2, 1, c.sector, c.blend);
        const uint32_t got = Texel(w->GetTexture(kind, 2, 1, 0, 0));
        const uint32_t a = Texel(w->GetTexture(kind, 2, 1, c.a, 0)), b = Texel(w->GetTexture(kind, 2, 1, c.b, 0));
        ASSERT_NE(a, b);
        for (int shift : {16, 8, 0}) {
          const float want = Channel(a, shift) * c.weightA + Channel(b, shift) * (1 - c.weightA);
          EXPECT_NEAR(Channel(got, shift), want, 1.01f) << "kind " << kind << " sector " << c.sector << " blend "
                                                       << c.blend << " shift " << shift;
        }
        EXPECT_EQ(Channel(got, 24), 255);
      }
    }
  }
  {
    // The wheel over the panel's rectangle in eight triangles from its centre, each shaded from its two boundary
    // colours; the arrow above the centre at angle 0 and to its left a quarter turn on.
    ClearSounds();
    CTextureColorIndicator::SSetup setup;
    setup.wheel = FindEffectTextureOrNull("color_indicator");
    setup.wheelX = 521, setup.wheelY = 112, setup.wheelWidth = 946, setup.wheelHeight = 954;
    setup.arrowCentreX = 975.08f, setup.arrowCentreY = 622.54f, setup.arrowRadius = 257.58f;
    setup.arrowWidth = 47.3f, setup.arrowHeight = 47.7f;
    ASSERT_NE(setup.wheel, nullptr);
    CTextureColorIndicator wheel(setup);
    int colours[8][3];
    for (int i = 0; i < 8; ++i) {
      colours[i][0] = i & 1 ? 128 : 0, colours[i][1] = i & 2 ? 128 : 0, colours[i][2] = i & 4 ? 128 : 16;
      wheel.SetColour(i, colours[i][0], colours[i][1], colours[i][2], 128);
    }
    wheel.Show();
    Run(30);
    wheel.Update();
    ASSERT_FLOAT_EQ(wheel.GetAlpha(), 128);
    std::vector<uint32_t> pixels = DrawnFrame([&] { wheel.Render(); });
    ASSERT_FALSE(pixels.empty());
    // Boundary points clockwise from the top middle; a point 0.3 of the way from the
    // centre to the middle of segment i's outer edge (inside the round picture's
    // white) mixes 0.7 white with 0.15 of each of its two colours.
    const float place[8][2] = {{0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}, {0, 0}};
    for (int i = 0; i < 8; ++i) {
      const int j = (i + 1) % 8;
      const float u = 0.5f + 0.3f * ((place[i][0] + place[j][0]) / 2 - 0.5f);
      const float v = 0.5f + 0.3f * ((place[i][1] + place[j][1]) / 2 - 0.5f);
      const uint32_t got = AtLayout(pixels, 521 + 946 * u, 112 + 954 * v);
      for (int c = 0; c < 3; ++c) {
        const float want = (0.7f * 128 + 0.15f * colours[i][c] + 0.15f * colours[j][c]) * 255 / 128;
        EXPECT_NEAR(Channel(got, 16 - 8 * c), want, 10) << "segment " << i << " channel " << c;
      }
    }
    // The arrow: white over a dark wheel.
    setup.arrow = FindEffectTextureOrNull("arrow_color");
    ASSERT_NE(setup.arrow, nullptr);
    CTextureColorIndicator arrowed(setup);
    for (int i = 0; i < 8; ++i)
      arrowed.SetColour(i, 0, 0, 40, 128);
    arrowed.Show();
    Run(30);
    arrowed.Update();
    const float cx = 975.08f, cy = 622.54f, r = 257.58f;
    pixels = DrawnFrame([&] { arrowed.Render(); });
    EXPECT_GT(Channel(AtLayout(pixels, cx, cy - r), 16), 200) << "above the centre";
    EXPECT_LT(Channel(AtLayout(pixels, cx, cy + r), 16), 160);
    arrowed.SetAngle(1.5707964f);
    pixels = DrawnFrame([&] { arrowed.Render(); });
    EXPECT_GT(Channel(AtLayout(pixels, cx - r, cy), 16), 200) << "left a quarter turn on";
    EXPECT_LT(Channel(AtLayout(pixels, cx, cy - r), 16), 160);
  }
}

// The colour wheel dragged as a player drags it: the right button held and the
// mouse moved by the window's mouse-move messages. Only sideways travel turns the
// wheel, one client width a turn, right turning its arrow clockwise from the top;
// the drawn arrow stands where the wheel's angle puts it (not at its mirror image)
// and points at the wheel's middle, its broad end outward.
TEST_F(DressingRun, TheWheelsArrowFollowsTheMouseMovesOnScreen) {
  CDressingLuna* mode = EnterWith(2);
  ASSERT_NE(mode, nullptr);
  CWardrobeGUI* w = Wardrobe(mode);
  const PLAT_POINT saved = g_MousePos;
  auto move = [](int x, int y) {
    MainWindowProc(nullptr, PLAT_WM_MOUSEMOVE, 0,
                   static_cast<PLAT_LPARAM>(static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x)));
  };
  Script().HoldKey(PLAT_VK_RBUTTON, FrameIndex(), FrameIndex() + 400);
  Run(30);  // the wheel fades in
  ASSERT_TRUE(w->GetColourIndicator()->IsShown());
  ASSERT_FLOAT_EQ(w->GetWheelValue(), 0.0f);
  const float cx = 975.08f, cy = 622.54f, r = 257.58f, size = 47.5f;
  auto white = [](uint32_t p) { return Channel(p, 16) > 220 && Channel(p, 8) > 220 && Channel(p, 0) > 220; };
  const struct {
    const char* name;
    int dx, dy, moves;
    bool right;  // the arrow right of the wheel's upright line afterwards
  } kDrags[] = {
      {"right", 40, 0, 2, true},   {"up", 0, -50, 3, true},    {"down", 0, 50, 3, true},
      {"left", -40, 0, 4, false},  {"back right", 40, 0, 4, true},
  };
  float value = 0;
  for (const auto& drag : kDrags) {
    SCOPED_TRACE(drag.name);
    for (int i = 0; i < drag.moves; ++i) {
      move(400 + drag.dx, 300 + drag.dy);
      Run(1);
      value -= drag.dx / 800.0f;
    }
    EXPECT_NEAR(w->GetWheelValue(), value, 1e-4f);
    const float a = w->GetWheelAngle();
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    const float ox = -std::sin(a), oy = -std::cos(a);  // outward, from the wheel's middle to the arrow
    const float sx = -oy, sy = ox;                     // across the arrow
    const float ax = cx + ox * r, ay = cy + oy * r;
    EXPECT_EQ(ax > cx, drag.right) << "the arrow at " << ax << "," << ay;
    EXPECT_TRUE(white(AtLayout(pixels, ax, ay))) << std::hex << AtLayout(pixels, ax, ay);
    EXPECT_FALSE(white(AtLayout(pixels, cx - ox * r, ay))) << "at its mirror image";
    // Broad outward, narrow toward the middle (inside its dark edge).
    const float out = 0.3f * size, across = 0.2f * size;
    for (int side : {-1, 1}) {
      EXPECT_TRUE(white(AtLayout(pixels, ax + ox * out + side * sx * across, ay + oy * out + side * sy * across)))
          << "broad end, side " << side;
      EXPECT_FALSE(white(AtLayout(pixels, ax - ox * out + side * sx * across, ay - oy * out + side * sy * across)))
          << "narrow end, side " << side;
    }
  }
  g_MousePos = saved;
}

// An accessory put on shows on Luna from the room's fixed camera: where the new
// item's silhouette lies, the drawn frame changes from the frame before.
TEST_F(DressingRun, AnAccessoryPutOnShowsOnLunaFromTheStartView) {
  CDressingLuna* mode = EnterWith(2);
  ASSERT_NE(mode, nullptr);
  CWardrobeGUI* w = Wardrobe(mode);
  Press("PrevGroup");
  Press("PrevGroup");
  ASSERT_EQ(w->GetGroup(), 0) << "accessories";
  const int worn = mode->GetLuna().GetWornRecords()[0].style;
  for (int i = 0; i < 4 && w->GetStyle(0) == worn; ++i)
    Press("PrevClothes");
  const int style = w->GetStyle(0);
  ASSERT_NE(style, worn);
  const std::vector<uint32_t> before = DrawnFrame();
  Press("DressUp");
  ASSERT_TRUE(RunUntil([&] { return !mode->GetLuna().IsChanging(); }, 120));
  ASSERT_EQ(mode->GetLuna().GetWornRecords()[0].style, style);
  const std::vector<uint32_t> after = DrawnFrame();
  CDressingCloth* bow = mode->GetLuna().GetCloth(0, style);
  ASSERT_NE(bow, nullptr);
  const uint8_t level = bow->m_uAmbientLevel;
  bow->m_uAmbientLevel = 128;
  const std::vector<uint32_t> alone = DrawnFrame([&] { bow->Render(); });
  bow->m_uAmbientLevel = level;
  ASSERT_EQ(before.size(), 800u * 600u);
  ASSERT_EQ(after.size(), before.size());
  ASSERT_EQ(alone.size(), before.size());
  int covered = 0, changed = 0;
  for (size_t i = 0; i < alone.size(); ++i) {
    if (!(alone[i] & 0xFFFFFFu))
      continue;
    ++covered;
    int difference = 0;
    for (int shift : {16, 8, 0})
      difference += std::abs(Channel(after[i], shift) - Channel(before[i], shift));
    changed += difference > 40;
  }
  EXPECT_GT(covered, 30);
  EXPECT_GT(changed, covered / 2) << "of the accessory's " << covered << " pixels";
}

// The panel's two style arrows as drawn at their places: the upper one points up
// (narrow at its top, broad at its foot), the lower one down.
TEST_F(DressingRun, TheUpperStyleArrowPointsUpAndTheLowerDown) {
  ASSERT_NE(EnterWith(2), nullptr);
  const struct {
    const char* texture;
    float x, y, width, height;
    bool up;
  } kArrows[] = {{"arrow_up", 899, 356, 171, 83, true},
                 {"arrow_up_active", 899, 356, 171, 83, true},
                 {"arrow_down", 906, 810, 167, 83, false},
                 {"arrow_down_active", 906, 810, 167, 83, false}};
  for (const auto& arrow : kArrows) {
    SCOPED_TRACE(arrow.texture);
    CTexture* texture = FindEffectTextureOrNull(arrow.texture);
    ASSERT_NE(texture, nullptr);
    const std::vector<uint32_t> pixels = DrawnFrame([&] {
      SetZBufferState(false, false);
      SetBlendAlpha();
      DrawScreenRect(texture, WardrobeRect(arrow.x, arrow.y, arrow.width, arrow.height), 128, 128, 128, 128, 0, 0,
                     1, 1, true, false);
    });
    ASSERT_EQ(pixels.size(), 800u * 600u);
    // Lit pixels across a row a fifth of the way down and a fifth of the way up.
    auto across = [&](float fraction) {
      int lit = 0;
      for (float x = arrow.x; x < arrow.x + arrow.width; x += 2)
        lit += Luminance(AtLayout(pixels, x, arrow.y + fraction * arrow.height)) > 60;
      return lit;
    };
    const int top = across(0.2f), foot = across(0.8f);
    if (arrow.up)
      EXPECT_LT(top * 2, foot) << top << " lit at the top, " << foot << " at the foot";
    else
      EXPECT_LT(foot * 2, top) << top << " lit at the top, " << foot << " at the foot";
  }
}

// The style keys as a player presses them: Right steps to the next open style and
// Left back, and the pause lists them that way round, each with its own key.
TEST_F(DressingRun, RightIsTheNextStyleAndThePauseSaysSo) {
  CDressingLuna* mode = EnterWith(0);
  ASSERT_NE(mode, nullptr);
  CWardrobeGUI* w = Wardrobe(mode);
  Run(1);
  std::vector<int> styles;
  for (int key : {PLAT_VK_RIGHT, PLAT_VK_RIGHT, PLAT_VK_LEFT, PLAT_VK_LEFT, PLAT_VK_LEFT}) {
    Script().PressKey(key, FrameIndex());
    Run(2);
    styles.push_back(w->GetStyle(w->GetGroup()));
  }
  EXPECT_EQ(styles, (std::vector<int>{1, 2, 1, 0, 3}));
  Script().Press("Common", "Pause", FrameIndex());
  Run(2);
  ASSERT_TRUE(mode->GetPause().IsActive());
  const CPauseScreen* screen = mode->GetPause().GetScreen();
  const struct {
    const char* description;
    int key;
  } kRows[] = {{"Next style", PLAT_VK_RIGHT}, {"Previous style", PLAT_VK_LEFT}};
  for (const auto& want : kRows) {
    SCOPED_TRACE(want.description);
    int found = -1;
    for (int i = 0; i < screen->GetRowCount(); ++i)
      if (screen->GetRow(i).description == want.description)
        found = i;
    ASSERT_GE(found, 0);
    EXPECT_EQ(screen->GetRow(found).kind, 1);
    EXPECT_EQ(screen->GetRow(found).pictures[0], CPauseScreen::FindKeyPicture(want.key));
  }
}

// The highlighted item's icon is drawn in the wheel's colour: drawn frames whose colour did not change leave its
// texture as it is, and the frame after the wheel moved on to another variant holds the new blend.
TEST_F(DressingRun, TheIconIsRecolouredOnlyWhenTheWheelMoves) {
  CDressingLuna* mode = EnterWith(2);
  ASSERT_NE(mode, nullptr);
  CWardrobeGUI* w = Wardrobe(mode);
  Run(1);
  const int group = w->GetGroup(), style = w->GetStyle(group);
  ASSERT_EQ(w->GetTextureCount(group, style, CWardrobeGUI::KIND_ICON), 1);
  // A mark in the icon's working texture stays while the colour stays.
  CTexture* icon = w->GetTexture(CWardrobeGUI::KIND_ICON, group, style, 0, 0);
  DrawnFrame();
  constexpr uint32_t kMark = 0x12345678u;
  ASSERT_TRUE(SetTexel(icon, kMark));
  DrawnFrame();
  DrawnFrame();
  EXPECT_EQ(Texel(icon), kMark) << "the icon's texture rewritten in frames at rest";

  // The wheel dragged on until its sector changes.
  const int sector = w->GetSector();
  Script().HoldKey(PLAT_VK_RBUTTON, FrameIndex(), FrameIndex() + 20);
  Run(1);
  for (int i = 0; i < 16 && w->GetSector() == sector; ++i) {
    g_MousePos = {400 + 50, 300};
    Run(1);
  }
  ASSERT_NE(w->GetSector(), sector);
  Run(20);
  DrawnFrame();
  const int k = w->GetSector();
  const SOutfitRecord* record = mode->GetLuna().GetRecord(group, style);
  const float blend = record ? record->blend : w->GetBlend();
  const uint32_t got = Texel(icon);
  const uint32_t a = Texel(w->GetTexture(CWardrobeGUI::KIND_ICON, group, style, k + 1, 0));
  const uint32_t b = Texel(w->GetTexture(CWardrobeGUI::KIND_ICON, group, style, k + 2 > 8 ? 1 : k + 2, 0));
  for (int shift : {16, 8, 0})
    EXPECT_NEAR(Channel(got, shift), Channel(a, shift) * blend + Channel(b, shift) * (1 - blend), 1.01f)
        << "sector " << k << " blend " << blend << " shift " << shift;
}

TEST_F(DressingRun, OutfitsLocked3OpensNothingAndTheSearchStops) {
  CDressingLuna* mode = EnterWith(3);
  ASSERT_NE(mode, nullptr);
  CWardrobeGUI* w = Wardrobe(mode);
  for (int g = 0; g < 4; ++g)
    for (int s = 0; s < 4; ++s)
      EXPECT_FALSE(mode->GetLuna().GetRecord(g, s)->available) << g << " " << s;
  Press("PrevClothes");
  Press("NextClothes");
  EXPECT_EQ(w->GetStyle(1), 0) << "no open style: the style stays";
  Press("DressUp");
  EXPECT_FALSE(mode->GetLuna().IsChanging());
  EXPECT_EQ(CDressingLuna::OpenStyles(0), 4);
  EXPECT_EQ(CDressingLuna::OpenStyles(1), 3);
  EXPECT_EQ(CDressingLuna::OpenStyles(-1), 0);
}

// A style and a colour, "DressUp", then "OK" and "DressUp": the record holds the
// worn items and the villagers' opinions of them, and the game leaves.
TEST_F(DressingRun, ConfirmedOutfitIsStoredWithTheMoodsAndTheGameLeaves) {
  CDressingLuna* mode = EnterWith(2);
  ASSERT_NE(mode, nullptr);
  CWardrobeGUI* w = Wardrobe(mode);
  // Bottoms, style 2, dragged a quarter turn left.
  Press("NextGroup");
  Press("PrevClothes");
  ASSERT_EQ(w->GetGroup(), 2);
  ASSERT_EQ(w->GetStyle(2), 1);
  const int frame = FrameIndex();
  Script().HoldKey(PLAT_VK_RBUTTON, frame, frame + 3);
  Run(1);
  g_MousePos = {400 - 200, 300};
  Run(3);
  EXPECT_NEAR(w->GetWheelValue(), 0.25f, 1e-4f);
  const int sector = w->GetSector();
  const float blend = w->GetBlend();
  Press("DressUp");
  ASSERT_TRUE(RunUntil([&] { return !mode->GetLuna().IsChanging(); }, 120));
  // At "OK" the board shows the outfit worn.
  Press("PrevGroup");
  Press("PrevGroup");
  ASSERT_EQ(w->GetState(), CWardrobeGUI::STATE_OK);
  SOutfitRecord worn[4];
  for (int i = 0; i < 4; ++i)
    worn[i] = mode->GetLuna().GetWornRecords()[i];
  EXPECT_EQ(worn[2].style, 1);
  EXPECT_EQ(worn[2].sector, sector);
  EXPECT_FLOAT_EQ(worn[2].blend, blend);
  const COpinionTable* table = mode->GetOpinions();
  for (int npc = 0; npc < 12; ++npc)
    EXPECT_FLOAT_EQ(w->GetBoard().GetEntry(npc).GetOpinion(), table->GetOpinion(npc, worn)) << npc;
  Press("DressUp");
  EXPECT_EQ(w->GetState(), CWardrobeGUI::STATE_CONFIRMED);
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
  SOutfitRecord stored[4];
  GetDressingState().ReadOutfit(stored);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(stored[i].group, worn[i].group);
    EXPECT_EQ(stored[i].style, worn[i].style);
    EXPECT_EQ(stored[i].sector, worn[i].sector);
    EXPECT_FLOAT_EQ(stored[i].blend, worn[i].blend);
  }
  COpinionTable opinions;
  opinions.Load();
  for (int npc = 0; npc < 12; ++npc)
    EXPECT_FLOAT_EQ(GetDressingState().GetMood(npc), opinions.GetOpinion(npc, worn)) << npc;
  EXPECT_EQ(Sounds().Count("DressingLuna\\Sounds\\Wear"), 1);
  EXPECT_EQ(Sounds().Count("DressingLuna\\Sounds\\OK"), 1);
}

// The pause lists the wardrobe's keys, each row with its key's own picture drawn
// left of its text; leaving through it stores nothing.
TEST_F(DressingRun, ThePauseShowsTheKeysPicturesAndLeavingThroughItStoresNothing) {
  CDressingLuna* mode = EnterWith(2);
  ASSERT_NE(mode, nullptr);
  const std::vector<uint8_t> before(Live().Region(CSaveSlot::OFS_DRESSING_STATE + 16),
                                    Live().Region(CSaveSlot::OFS_DRESSING_STATE + 144));
  Press("PrevClothes");
  Press("DressUp");
  ASSERT_TRUE(RunUntil([&] { return !mode->GetLuna().IsChanging(); }, 120));
  ASSERT_EQ(mode->GetLuna().GetWornRecords()[1].style, 1);
  Script().Press("Common", "Pause", FrameIndex());
  Run(2);
  ASSERT_TRUE(mode->GetPause().IsActive());
  {
    const CPauseScreen* screen = mode->GetPause().GetScreen();
    // Not the fallback picture either.
    const CTexRes* undefined = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "Undefined");
    const CTexture* fallback = undefined ? undefined->m_pTexture : nullptr;
    ASSERT_EQ(screen->GetRowCount(), 8);
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    // The list stands at its top: the first seven rows are on screen.
    for (int i = 0; i < 7; ++i) {
      const CPauseScreen::SBindRow& row = screen->GetRow(i);
      SCOPED_TRACE(row.description);
      ASSERT_GE(row.kind, 1);
      for (int p = 0; p < row.kind; ++p) {
        EXPECT_NE(row.pictures[p], nullptr);
        if (fallback) {
          EXPECT_NE(row.pictures[p], fallback);
        }
      }
      EXPECT_GT(KeyCapTexelsOfRow(pixels, *screen, i), 5);
    }
  }
  for (const char* action : {"Up", "Select", "Left", "Select"}) {
    Script().Press("Menu", action, FrameIndex());
    Run(2);
  }
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
  const std::vector<uint8_t> after(Live().Region(CSaveSlot::OFS_DRESSING_STATE + 16),
                                   Live().Region(CSaveSlot::OFS_DRESSING_STATE + 144));
  EXPECT_EQ(after, before);
  EXPECT_EQ(g_bGamePaused, 0);
}

// Left through the pause menu in the middle of an outfit change: the next visit
// starts with the stored outfit and no change running; the abandoned item is
// neither put on nor coloured, and no sound loops.
TEST_F(DressingRun, AChangeLeftUnfinishedIsDroppedOnTheNextVisit) {
  CDressingLuna* mode = EnterWith(2);
  ASSERT_NE(mode, nullptr);
  SOutfitRecord stored[4];
  GetDressingState().ReadOutfit(stored);
  Press("PrevClothes");
  Press("DressUp");
  ASSERT_TRUE(mode->GetLuna().IsChanging());
  {
    // The room drawn during the change.
    const std::vector<uint32_t> frame = DrawnFrame();
    ASSERT_EQ(frame.size(), 800u * 600u);
    EXPECT_LT(std::count(frame.begin(), frame.end(), 0xFF000000u), 800 * 600 / 2);
  }
  Script().Press("Common", "Pause", FrameIndex());
  Run(2);
  ASSERT_TRUE(mode->GetPause().IsActive());
  ASSERT_TRUE(mode->GetLuna().IsChanging());
  for (const char* action : {"Up", "Select", "Left", "Select"}) {
    Script().Press("Menu", action, FrameIndex());
    Run(2);
  }
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu") && Manager()->GetFader().IsDone(); }, 300));
  Run(60);  // longer than a change

  ASSERT_TRUE(g_pGameLogic->SwitchMode("MainMenu", "DressingLuna"));
  ASSERT_TRUE(
      RunUntil([&] { return Manager()->IsCurrentMode("DressingLuna") && Manager()->GetFader().IsDone(); }, 400));
  ASSERT_EQ(Manager()->GetCurrentMode(), mode);
  ResetScript();
  EXPECT_FALSE(mode->GetLuna().IsChanging());
  Run(60);
  EXPECT_FALSE(mode->GetLuna().IsChanging());
  for (int i = 0; i < 4; ++i) {
    const SOutfitRecord& worn = mode->GetLuna().GetWornRecords()[i];
    EXPECT_EQ(worn.group, stored[i].group) << i;
    EXPECT_EQ(worn.style, stored[i].style) << i;
    EXPECT_EQ(worn.sector, stored[i].sector) << i;
  }
  // Drawn: the room, without the change's white silhouette over Luna.
  const std::vector<uint32_t> frame = DrawnFrame();
  ASSERT_EQ(frame.size(), 800u * 600u);
  int white = 0, black = 0;
  for (uint32_t p : frame) {
    white += (p & 0xF0F0F0u) == 0xF0F0F0u;
    black += (p & 0xFFFFFFu) == 0;
  }
  EXPECT_LT(white, 800 * 600 / 100);
  EXPECT_LT(black, 800 * 600 / 2);
  for (const SSoundStart& start : Sounds().starts)
    EXPECT_FALSE(start.looping) << start.name;
}

}  // namespace
