// A chat on pixels: the two black cinema bars, the speaker's portrait in its mood,
// the spoken line, and while answering the pointer at the current answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Ostrel_src/CFont.h"
#include "dialog/CChatDisplay.h"
#include "dialog/CChatFile.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "support/EffectDrawWorld.h"
#include "support/SolidFont.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/XmlWriter.h"

namespace {

// Renders chats into an 800 by 600 picture and judges them by counting pixels of a given colour.
// Portraits are plain green, the pointer plain blue and the text white on a grey ground, so no
// reference images are needed. The fixture writes pictures, font and resource list, loads them,
// and replaces the chat input and clock with its own members. A test then builds a chat file,
// plays a chat, draws a frame and inspects it.
constexpr uint32_t kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

class ChatDraw : public CEffectDrawWorld {
 protected:
  // The order matters: the base class comes first, each Picture adds an entry to the list, and the
  // list must be written and loaded before a texture can be found by name.
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    DestroyKeySets();
    CreateKeySets();
    CGameData::GetInstance()->SetLanguageIndex(0);
    // The chat code gets the addresses of members of this fixture, so TearDown must take both back
    // before the object is gone.
    SetChatInputOverride(&m_input);
    SetChatClockOverride(&m_fClock);
    Data("Fonts\\solid.fnt", SolidFont());
    Picture("Joe_happy", kGreen);
    Picture("arrow3", kBlue);
    List("General\\Config\\res.xml", m_entries);
    ASSERT_TRUE(g_pResManager->LoadList("General\\Config\\res.xml"));
    m_font = std::make_unique<CFont>("Fonts\\solid.fnt");
    // Scale 12 / 64 = 0.1875, used for both axes so that the letters keep their shape.
    m_font->m_fScaleY = 12.0f / 64.0f;
    m_font->m_fScaleX = m_font->m_fScaleY;
    m_font->SetColor(128, 128, 128, 128);
  }
  void TearDown() override {
    // The font is released while the drawing world of the base class still exists.
    m_font.reset();
    SetChatInputOverride(nullptr);
    SetChatClockOverride(nullptr);
    DestroyKeySets();
    CEffectDrawWorld::TearDown();
  }
  void Picture(const std::string& name, uint32_t argb) {
    const std::string file = "General\\Textures\\" + name + ".tga";
    // An 8 by 8 picture, 64 pixels of one colour, which keeps its colour however far it is
    // stretched.
    Data(file, WriteTga(SArgbImage{8, 8, std::vector<uint32_t>(64, argb)}, true));
    m_entries.push_back({"Texture", name, file, {}});
  }
  // Grey frame, the display and the chat drawn over it.
  std::vector<uint32_t> Draw(CChatDisplay& display, CChatFile& file) {
    // Mid grey matches none of the colour tests used below, so untouched background is not
    // counted.
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF808080u, 0.0f, 0);
    display.Render();
    file.Render(m_font.get(), m_font.get(), FindTexture("arrow3"), nullptr, nullptr);
    return Pixels();
  }
  static CTexture* FindTexture(const char* name) {
    CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
    // Gives null for a picture that is not listed instead of failing.
    return res ? res->m_pTexture : nullptr;
  }
  // The right and lower edges are excluded, so 0, 0, 800, 600 covers the whole picture. Only
  // lambdas without captures fit the function pointer.
  static int Count(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1, bool (*match)(uint32_t)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        n += match(p[static_cast<size_t>(y) * 800 + x]) ? 1 : 0;
    return n;
  }
  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }
  // Shift 16 is red, 8 is green and 0 is blue.
  static int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

  std::vector<SResEntry> m_entries;
  std::unique_ptr<CFont> m_font;
  SChatInput m_input;
  // The clock stands still unless a test changes it, so no chat time passes between frames.
  float m_fClock = 100.0f;
};

TEST_F(ChatDraw, BarsPortraitLineAndPointer) {
  CXmlElement hello = MakeChat("Hello");
  hello.Add(MakeSay("Joe", "Hi there", "Happy"));
  CXmlElement ask = MakeChat("Ask");
  CXmlElement list = MakeChoices("Joe");
  list.Add(MakeChoice("Yes"));
  list.Add(MakeChoice("No"));
  ask.Add(list);
  Data(CChatFile::MakeFileName("Joe"), WriteChatFile({hello, ask}));
  CChatFile file(CChatFile::MakeFileName("Joe").c_str());
  CChatDisplay display;
  file.Play("Hello", &display);
  // Stops here when the mood picture was not found, since the green counts below would mean
  // nothing.
  ASSERT_NE(display.GetPortrait(), nullptr);
  std::vector<uint32_t> p = Draw(display, file);
  // The colour tests leave some tolerance, because filtering and blending can shift a channel
  // slightly.
  auto black = [](uint32_t c) { return Channel(c, 16) < 8 && Channel(c, 8) < 8 && Channel(c, 0) < 8; };
  auto green = [](uint32_t c) { return Channel(c, 8) > 200 && Channel(c, 16) < 60 && Channel(c, 0) < 60; };
  auto white = [](uint32_t c) { return Channel(c, 16) > 200 && Channel(c, 8) > 200 && Channel(c, 0) > 200; };
  auto blue = [](uint32_t c) { return Channel(c, 0) > 200 && Channel(c, 16) < 60 && Channel(c, 8) < 60; };
  // Bars: the top 36 and the bottom 56 of the 256 virtual rows, black over the grey.
  EXPECT_TRUE(black(At(p, 790, 10))) << std::hex << At(p, 790, 10);
  // Scaled to 600 pixel rows, the upper bar ends near 36 / 256 * 600 = 84 and the lower one starts
  // near 469. Rows 10 and 595 lie inside them and row 300 between. Column 790 stays clear of the
  // portrait.
  EXPECT_TRUE(black(At(p, 790, 595))) << std::hex << At(p, 790, 595);
  EXPECT_EQ(At(p, 790, 300), 0xFF808080u) << "the picture between the bars stays";
  // Joe's happy portrait at the lower left, nothing of it on the right.
  EXPECT_GT(Count(p, 0, 300, 400, 600, green), 1000);
  EXPECT_EQ(Count(p, 400, 0, 800, 600, green), 0);
  // The spoken line in white.
  EXPECT_GT(Count(p, 0, 0, 800, 600, white), 50);
  EXPECT_EQ(Count(p, 0, 0, 800, 600, blue), 0) << "no pointer while a line shows";

  // Answering: the pointer stands at the current answer.
  file.Play("Ask", &display);
  p = Draw(display, file);
  EXPECT_GT(Count(p, 0, 0, 800, 600, blue), 20);
  EXPECT_GT(Count(p, 0, 0, 800, 600, white), 50);
}

// The chat player's fonts start every frame empty: a long line drawn for many
// frames never fills their batch.
TEST_F(ChatDraw, APlayerDrawsALongLineFrameAfterFrame) {
  Data("Fonts\\hel.fnt", SolidFont());
  Data("Fonts\\Hel_Italic.fnt", SolidFont());
  CXmlElement chat = MakeChat("Long");
  std::string text;
  // 40 words give 230 letters plus spaces, enough for a line that fills the batch within the 60
  // frames: 60 * 1,500 = 90,000 vertices.
  for (int i = 0; i < 40; ++i)
    text += "word" + std::to_string(i) + " ";
  chat.Add(MakeSay("Joe", text, "Happy"));
  Data(CChatFile::MakeFileName("Joe"), WriteChatFile({chat}));
  CChatPlayer player("Joe");
  player.Play("Long");
  // About 1,500 vertices a frame: 60 frames pass the batch's 65,536.
  for (int frame = 0; frame < 60; ++frame)
    player.Render();
  // Clearing comes after the 60 frames, so the white pixels counted below can only come from the
  // last Render.
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF808080u, 0.0f, 0);
  player.Render();
  auto white = [](uint32_t c) { return Channel(c, 16) > 200 && Channel(c, 8) > 200 && Channel(c, 0) > 200; };
  EXPECT_GT(Count(Pixels(), 0, 0, 800, 600, white), 50);
}

// A missing portrait, pointer or arrow picture is skipped, not drawn untextured.
TEST_F(ChatDraw, MissingPicturesAreSkipped) {
  // Clears, runs the given drawing and returns the pixels, so that two frames can be compared as a
  // whole.
  auto frame = [this](auto draw) {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF808080u, 0.0f, 0);
    draw();
    return Pixels();
  };
  CChatDisplay display;
  display.SetSpeaker("Matt");  // none of his portraits is listed
  // Matt is a known speaker with index 0, so the case tested is a missing picture and not an
  // unknown name.
  ASSERT_EQ(display.GetSpeaker(), 0);
  const std::vector<uint32_t> matt = frame([&] { display.Render(); });
  display.SetSpeaker("Empty");
  EXPECT_EQ(matt, frame([&] { display.Render(); })) << "the bars only, as without a speaker";

  CXmlElement chat = MakeChat("Many");
  CXmlElement answers = MakeChoices("Luna");
  for (const char* text : {"a", "b", "c", "d", "e"})
    answers.Add(MakeChoice(text));
  chat.Add(answers);
  CXMLDocument doc;
  doc.LoadText(chat.Write(), "test");
  CChatChoiceList list(doc.FirstTag()->GetChild("ShowChoices"), 210.0f, false);
  // Ensures that arrows are due for these five answers; otherwise an empty picture would prove
  // nothing about skipping them.
  ASSERT_EQ(list.GetArrows(), 2);
  // Both fonts and all three textures are null, and the list must still render without drawing a
  // pixel.
  const std::vector<uint32_t> p = frame([&] { list.Render(nullptr, nullptr, nullptr, nullptr, nullptr); });
  EXPECT_EQ(Count(p, 0, 0, 800, 600, [](uint32_t c) { return c != 0xFF808080u; }), 0);
}

}  // namespace
