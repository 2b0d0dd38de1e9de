// Debug variables: the value types, registration and unloading by a mode, paging
// and editing on pad 0, and the console page (drawn only when shown).
#include "Common/Debug/VarManager/CDebugVarManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/Debug/VarManager/DebugPageSupport.h"

namespace {

// Exercises the debug variable types on hand-filled entries first, then the shared
// g_DebugVarManager from registration to drawing. An entry holds only the address of a value and a
// pointer to a global type object, which steps the value and formats its text. Input tests inject
// keys, poll the keyboard and call Update, while g_fDeltaTime supplies the passing time. The
// manager and the chosen vector element are global state, so they have to be put back for the
// tests that follow.
std::string Text(const CDebugVarType& type, const SDebugVar& entry, bool selected) {
  char text[DEBUGVAR_TEXT_SIZE];
  type.Format(entry, selected, text);
  return text;
}

TEST(DebugVarTypes, StepAndClampEachNumberType) {
  int i = 98;
  float f = 0;
  int8_t c = 120;
  SDebugVar ie, fe, ce;
  ie.pVar = &i, ie.iStep = 5, ie.iMin = 1, ie.iMax = 100;
  fe.pVar = &f, fe.fStep = 0.5f, fe.fMin = 0, fe.fMax = 2;
  ce.pVar = &c, ce.cStep = 1, ce.cMin = -100, ce.cMax = 125;

  g_DebugVarInt.Increase(ie, 1.7f);  // 98 + 1 x 5 = 103, clamped
  EXPECT_EQ(i, 100);
  i = 20;
  g_DebugVarInt.Decrease(ie, 10);  // 20 - 50, clamped
  EXPECT_EQ(i, 1);
  // 0 + 10 x 0.5 = 5, cut to the maximum of 2; the single step down below then gives 2 - 0.5 =
  // 1.5.
  g_DebugVarFloat.Increase(fe, 10);
  EXPECT_EQ(f, 2);
  g_DebugVarFloat.Decrease(fe, 1);
  EXPECT_EQ(f, 1.5f);
  // 120 + 10 wraps to -126 in 8 bits, then the clamp lifts it to the minimum.
  g_DebugVarChar.Increase(ce, 10);
  EXPECT_EQ(c, -100);
  // The multiplier loses its fraction before the addition: -100 + 3 = -97. Adding 3.9 first and
  // truncating -96.1 afterwards would give -96.
  g_DebugVarChar.Increase(ce, 3.9f);
  EXPECT_EQ(c, -97);

  bool b = false;
  SDebugVar be;
  // A bool needs no step or limits, so only the address is filled in.
  be.pVar = &b;
  g_DebugVarBool.Increase(be, 1);
  EXPECT_TRUE(b);
  g_DebugVarBool.Decrease(be, 1);
  EXPECT_FALSE(b);
}

TEST(DebugVarTypes, ValueTextsAndVectorElements) {
  int i = 42;
  float f = -1.5f;
  bool b = true;
  float v3[3] = {1, 2, 3};
  float v4[4] = {1, 2, 3, 4};
  float m[16];
  for (int k = 0; k < 16; ++k)
    m[k] = static_cast<float>(k);
  SDebugVar ie, fe, be, ve, v4e, me;
  ie.pVar = &i, fe.pVar = &f, be.pVar = &b, ve.pVar = v3, v4e.pVar = v4, me.pVar = m;
  // The chosen element is static, one index per vector type and not one per entry, so it must be
  // set before the selected texts are formatted.
  CDebugVarVector3::s_iElement = 1;
  CDebugVarVector4::s_iElement = 3;
  struct Case {
    const CDebugVarType& type;
    const SDebugVar& entry;
    bool selected;
    const char* text;
  } cases[] = {
      {g_DebugVarInt, ie, false, "     +42"},
      {g_DebugVarInt, ie, true, "[     +42]"},
      {g_DebugVarFloat, fe, false, " -1.5000"},
      {g_DebugVarBool, be, true, "[    true]"},
      {g_DebugVarVector3, ve, false, "   +1.00    +2.00    +3.00"},
      {g_DebugVarVector3, ve, true, "   +1.00 [ +2.00]    +3.00"},
      {g_DebugVarVector4, v4e, true, "   +1.00    +2.00    +3.00 [   +4.00]"},
  };
  // Values are right-aligned in 8 characters and selection puts brackets around them. In a vector
  // only the chosen element is bracketed: a Vector3 narrows it to 6 characters, a Vector4 keeps 8.
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.type, c.entry, c.selected), c.text) << c.text;

  // Matrix values are 6 wide with a space between: 6 + 3 x 7 = 27 characters, and the newline
  // makes 28. The 31 spaces of indent then put m[4], the first value of row 2, at 28 + 31 = 59.
  const std::string matrix = Text(g_DebugVarMatrix4, me, false);
  EXPECT_EQ(matrix.substr(0, 28), " +0.00  +1.00  +2.00  +3.00\n");
  EXPECT_EQ(matrix.substr(28, 31), std::string(31, ' ')) << "rows 2 to 4 are indented";
  EXPECT_EQ(matrix.substr(59, 6), " +4.00");

  // No step was set in these entries, so the multiplier itself is the change: element 1 goes 2 +
  // 0.5 = 2.5, and below element 3 goes 4 - 2 = 2.
  g_DebugVarVector3.Increase(ve, 0.5f);
  EXPECT_EQ(v3[1], 2.5f);
  g_DebugVarVector4.Decrease(v4e, 2);
  EXPECT_EQ(v4[3], 2);
  // Later tests count on element 0 as the starting point, so both indices go back.
  CDebugVarVector3::s_iElement = 0;
  CDebugVarVector4::s_iElement = 0;
}

// A game mode as the modes use the manager: registrations at load, one unload.
struct CTestMode {
  int iSpeed = 10;
  float fDistance = 2.5f;
  bool bShow = false;
  float avColor[4] = {1, 1, 1, 1};
  void Load() {
    // The manager keeps these addresses, so the mode must outlive its registrations. The numbers
    // are step, minimum and maximum, and the order of the calls fixes each entry's index.
    g_DebugVarManager.AddInt("Speed", &iSpeed, 1, 0, 100);
    g_DebugVarManager.AddFloat("Distance", &fDistance, 0.5f, 0, 10);
    g_DebugVarManager.AddBool("Show", &bShow);
    g_DebugVarManager.AddVector4("Color", avColor);
  }
  // Drops every registered entry, not just those this mode added.
  void Unload() { g_DebugVarManager.Unload(); }
};

class DebugVarManager : public PadTest {
 protected:
  // The manager outlives the fixture. Entries left here would point at dead locals and shift the
  // indices the next test expects.
  void TearDown() override {
    g_DebugVarManager.SetVisible(false);
    g_DebugVarManager.Unload();
    PadTest::TearDown();
  }
};

TEST_F(DebugVarManager, ModeRegistersAndUnregistersItsVariables) {
  CTestMode mode;
  mode.Load();
  ASSERT_EQ(g_DebugVarManager.GetVarCount(), 4);
  EXPECT_STREQ(g_DebugVarManager.GetEntry(1).szName, "Distance");
  EXPECT_EQ(g_DebugVarManager.GetEntry(1).pVar, &mode.fDistance);
  // Types are compared by address, since each is a single shared object.
  EXPECT_EQ(g_DebugVarManager.GetEntry(2).pType, &g_DebugVarBool);
  mode.Unload();
  EXPECT_EQ(g_DebugVarManager.GetVarCount(), 0);
  // A count of 0 is not enough: the slots themselves must be cleared, up to the full capacity.
  for (int i = 0; i < DEBUGVAR_COUNT; ++i)
    EXPECT_EQ(g_DebugVarManager.GetEntry(i).pType, nullptr);
  EXPECT_FALSE(g_DebugVarManager.IsLoaded());

  // A second mode after the first: exactly its entries, the selection on the first.
  int a = 0, b = 0, c = 0;
  g_DebugVarManager.AddInt("a", &a, 1, 0, 9);
  g_DebugVarManager.AddInt("b", &b, 1, 0, 9);
  g_DebugVarManager.AddInt("c", &c, 1, 0, 9);
  EXPECT_EQ(g_DebugVarManager.GetVarCount(), 3);
  EXPECT_EQ(g_DebugVarManager.GetSelected(), 0);
  EXPECT_EQ(g_DebugVarManager.GetFirstVisible(), 0);
  EXPECT_FALSE(g_DebugVarManager.IsEditMode());
  // In play the console stays hidden and the values stay as the mode set them.
  EXPECT_FALSE(g_DebugVarManager.IsVisible());
  EXPECT_EQ(mode.iSpeed, 10);
}

TEST_F(DebugVarManager, NamesAreCutAndExtraRegistrationsIgnored) {
  // Three more than fit, so the loop below runs past the last free slot.
  std::vector<int> values(DEBUGVAR_COUNT + 3);
  g_DebugVarManager.AddInt("a name that is far longer than twenty-five", &values[0], 1, 0, 1);
  // Exactly 25 characters survive the cut.
  EXPECT_STREQ(g_DebugVarManager.GetEntry(0).szName, "a name that is far longer");
  for (size_t i = 1; i < values.size(); ++i)
    g_DebugVarManager.AddInt("v", &values[i], 1, 0, 1);
  EXPECT_EQ(g_DebugVarManager.GetVarCount(), DEBUGVAR_COUNT);
  // A full table yields null, so a caller that fills in the returned entry has to check it first.
  EXPECT_EQ(g_DebugVarManager.AddVar("one more", &g_DebugVarInt), nullptr);
  // The last slot still holds its own variable, so the refused registrations overwrote nothing.
  EXPECT_EQ(g_DebugVarManager.GetEntry(DEBUGVAR_COUNT - 1).pVar, &values[DEBUGVAR_COUNT - 1]);
}

// The console loaded with a font, as a mode that shows it would.
class DebugVarConsole : public DebugPageDrawTest {
 protected:
  // The base fixture goes first: it writes the font file and sets up the file opener and texture
  // manager.
  void SetUp() override {
    DebugPageDrawTest::SetUp();
    m_font = std::make_unique<CFont>("Fonts\\solid.fnt");
    g_DebugVarManager.SetFont(m_font.get(), 10);
  }
  // The manager has only a raw pointer to the font, so it is unloaded before the font is
  // destroyed, and the font goes before the base fixture removes the texture manager.
  void TearDown() override {
    g_DebugVarManager.SetVisible(false);
    g_DebugVarManager.Unload();
    m_font.reset();
    g_fDeltaTime = 0;
    DebugPageDrawTest::TearDown();
  }
  // One frame of the console with the keys listed held.
  void Frame(std::initializer_list<int> down = {}) {
    Plat_ClearKeyboardState();
    for (int key : down)
      Plat_SetKeyState(key, true);
    UpdateKeyboard();
    g_DebugVarManager.Update();
  }
  // A press, then enough empty frames for the repeat timer to run out.
  void Press(int key) {
    Frame({key});
    // With the 0.1 s frames the callers set beforehand, this lets 0.4 s pass.
    for (int i = 0; i < 4; ++i)
      Frame();
  }

  std::unique_ptr<CFont> m_font;
};

TEST_F(DebugVarConsole, BrowsingMovesTheSelectionAndTheWindow) {
  std::vector<int> values(20);
  // Taken by reference, so that each entry gets the address of its own vector element and not of a
  // loop copy.
  for (int& v : values)
    g_DebugVarManager.AddInt("v", &v, 1, 0, 1);
  g_DebugVarManager.SetVisible(true);
  g_fDeltaTime = 0.1f;
  Press(PLAT_VK_UP);
  EXPECT_EQ(g_DebugVarManager.GetSelected(), 0) << "nothing above the first";
  for (int i = 0; i < 16; ++i)
    Press(PLAT_VK_DOWN);
  EXPECT_EQ(g_DebugVarManager.GetSelected(), 16);
  // With 15 lines shown, selection 16 on the bottom line puts 16 - 14 = 2 at the top.
  EXPECT_EQ(g_DebugVarManager.GetFirstVisible(), 2) << "the window of 15 lines follows";
  for (int i = 0; i < 10; ++i)
    Press(PLAT_VK_DOWN);
  EXPECT_EQ(g_DebugVarManager.GetSelected(), 19) << "nothing below the last";
  for (int i = 0; i < 18; ++i)
    Press(PLAT_VK_UP);
  EXPECT_EQ(g_DebugVarManager.GetSelected(), 1);
  // 18 moves up from 19 reach 1, above the window's old top, so the window moves up with the
  // selection.
  EXPECT_EQ(g_DebugVarManager.GetFirstVisible(), 1);
  Press(PLAT_VK_NUMPAD2);
  EXPECT_TRUE(g_DebugVarManager.IsEditMode());
  g_DebugVarManager.SetVisible(false);
  EXPECT_FALSE(g_DebugVarManager.IsEditMode()) << "hiding leaves edit mode";
}

TEST_F(DebugVarConsole, HoldingUpInEditModeAcceleratesTheSteps) {
  // The steps add up to 160, far inside the limits, so clamping never shortens one.
  float value = 0;
  g_DebugVarManager.AddFloat("value", &value, 1, -1000, 1000);
  g_DebugVarManager.SetVisible(true);
  // 1/16 s is exact in binary, so adding up frame times brings no rounding that could shift a step
  // to another frame.
  g_fDeltaTime = 0.0625f;
  Frame({PLAT_VK_NUMPAD2});
  ASSERT_TRUE(g_DebugVarManager.IsEditMode());
  Frame();
  std::vector<float> steps;
  for (int frame = 0; frame < 45; ++frame) {
    const float before = value;
    Frame({PLAT_VK_UP});
    // Frames between two repeats leave the value alone and are not recorded.
    if (value != before)
      steps.push_back(value - before);
  }
  // Up is worth ten times the multiplier, which doubles after four steps and again after eight: 10
  // x 1, 10 x 2, 10 x 4.
  EXPECT_EQ(steps, (std::vector<float>{10, 10, 10, 10, 20, 20, 20, 20, 40}));

  // Released: the multiplier is back to 1. Right and Left step by it alone.
  Frame();
  value = 0;
  Frame({PLAT_VK_RIGHT});
  EXPECT_EQ(value, 1);
  for (int i = 0; i < 5; ++i)
    Frame();
  Frame({PLAT_VK_LEFT});
  EXPECT_EQ(value, 0);
  Frame();
  Frame({PLAT_VK_NUMPAD2});
  EXPECT_FALSE(g_DebugVarManager.IsEditMode());
}

TEST_F(DebugVarConsole, VectorElementIsChosenWithTheNumberPad) {
  // The static element index must be 0 on entry; the two wraps below bring it back to 0.
  float v[3] = {0, 0, 0};
  g_DebugVarManager.AddVector3("v", v);
  g_DebugVarManager.SetVisible(true);
  g_fDeltaTime = 0.1f;
  Press(PLAT_VK_NUMPAD2);
  Press(PLAT_VK_NUMPAD4);  // 0 wraps to 2
  EXPECT_EQ(CDebugVarVector3::s_iElement, 2);
  Press(PLAT_VK_RIGHT);
  EXPECT_EQ(v[2], 1);
  Press(PLAT_VK_NUMPAD6);  // 2 wraps to 0
  EXPECT_EQ(CDebugVarVector3::s_iElement, 0);
}

TEST_F(DebugVarConsole, PageIsDrawnOnlyWhenShown) {
  int a = 1;
  g_DebugVarManager.AddInt("a", &a, 1, 0, 9);
  // White, because a translucent black panel would not show on a black background.
  ClearTo(0xFFFFFFFFu);
  g_DebugVarManager.Draw();  // hidden, as in play
  EXPECT_EQ(At2D(Pixels(), 2250, 2125), 0xFFFFFFFFu);
  EXPECT_EQ(m_font->GetVertexCount(), 0);

  g_DebugVarManager.SetVisible(true);
  g_DebugVarManager.Draw();
  const std::vector<uint32_t> pixels = Pixels();
  // The translucent black panel (alpha 70 of 128) over white, away from the text.
  const uint32_t panel = At2D(pixels, 2250, 2125);
  // 255 x 70 / 128 is about 140, the amount the panel takes from white.
  EXPECT_NEAR(static_cast<int>(panel & 0xFF), 255 - 140, 3);
  EXPECT_EQ(At2D(pixels, 1800, 2170), 0xFFFFFFFFu) << "outside the panel";
  // The header and one line went through the font.
  EXPECT_GT(m_font->GetVertexCount(), 0);
}

TEST(DebugVarManagerDeathTest, ShownButNotLoadedIsFatal) {
  g_DebugVarManager.SetVisible(true);
  // The exit happens in a child process, so this process stays visible and must hide the manager
  // itself below.
  EXPECT_EXIT(g_DebugVarManager.Update(), testing::ExitedWithCode(1),
              "debugvar.cpp:780> CDebugVarManager Load\\(\\) not called");
  EXPECT_EXIT(g_DebugVarManager.Draw(), testing::ExitedWithCode(1),
              "debugvar.cpp:930> CDebugVarManager Load\\(\\) not called");
  g_DebugVarManager.SetVisible(false);
  g_DebugVarManager.Update();  // hidden: nothing, loaded or not
  g_DebugVarManager.Draw();
}

}  // namespace
