// Komi at home: sitting near Luna and lying down from 120 units on, at the end of
// the clip that plays; the celebration of grown statistics (one statistic text at
// once, the level text half a second later), of a learned perk (no text), and from
// lying (the lie clip fades out and he sits afterwards); and the pool of eight
// floating texts, which cannot show a ninth. Seeded generator, clips of known
// length on the fake track clock.
#include "world/homepokemon.h"

#include <gtest/gtest.h>

#include <string>

#include "Ostrel_src/CModelInstance.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "minigames/common/CFlyingText.h"
#include "tests/combat/StrikeTestSupport.h"
#include "tests/world/CreatureTestSupport.h"
#include "tools/formats/ParticleFiles.h"

namespace {

const QVec3 kKomi(-155, 307, 10);
constexpr float kClip = 0.5f;  // 15 frames at 30 per second

class HomePokemonTest : public CCreatureWorld {
 protected:
  void SetUp() override {
    CCreatureWorld::SetUp();
    m_clock = std::make_unique<CFakeStrikeClock>();
    const std::string folder = "LunaHome\\Models\\komi";
    Figure(folder, "komi");
    Figure("LunaHome\\Models\\padushka", "padushka");
    for (const char* clip : CHomePokemon::SIT_CLIPS)
      Clip(folder, clip);
    for (const char* clip : CHomePokemon::LIE_CLIPS)
      Clip(folder, clip);
    for (const char* clip : {"komi_sit", "komi_lay", "komi_levelup"})
      Clip(folder, clip);
    Clip("LunaHome\\Models\\padushka", "padushka_levelup");
    Sound("SkillsUp");
    Sound("LevelUp");
    SPtdFile fire;
    fire.poolSize = 50;
    Data("Particles\\fire.ptd", WritePtd(fire));
    SPtdFile circle;
    circle.poolSize = 60;
    Data("Particles\\circle.ptd", WritePtd(circle));
    SSplFile spline;
    spline.points = {QVec3(0, 0, 0), QVec3(0, 0, 10), QVec3(0, 0, 20)};
    Data("Particles\\Fx_Spline.spl", WriteSpl(spline));
    Data("Dialogs\\Phrases\\phrases.xml",
         "<Phrases>\r\n  <Phrase Name=\"agility\" Text=\"Agility\" />\r\n"
         "  <Phrase Name=\"strength\" Text=\"Strength\" />\r\n"
         "  <Phrase Name=\"endurance\" Text=\"Endurance\" />\r\n  <Phrase Name=\"level\" Text=\"Level\" />\r\n"
         "  <Phrase Name=\"p00\" Text=\"Claws\" />\r\n  <Phrase Name=\"e00\" Text=\"Sharper\" />\r\n"
         "</Phrases>\r\n");
    Data("World\\Config\\perks.xml",
         "<Perks Types=\"2\" Levels=\"1\">\r\n  <Type>\r\n    <Perk Name=\"p00\" Effect1=\"e00\" />\r\n  </Type>\r\n"
         "  <Type>\r\n    <Perk Name=\"p00\" Effect1=\"e00\" />\r\n  </Type>\r\n</Perks>\r\n");
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    ASSERT_TRUE(CPerkTable::GetInstance()->Load("World\\Config\\perks.xml"));
    LoadAll();
    CPetStats::GetInstance()->Record() = SPetRecord{};
    CPetStats::GetInstance()->SetAgility(3);
    CPetStats::GetInstance()->SetStrength(3);
    CPetStats::GetInstance()->SetEndurance(2);
    m_pKomiObj = Object("komi", kKomi);
    m_pPillowObj = Object("padushka", kKomi);
    MatrixIdentity(&m_viewProj);
    m_komi = std::make_unique<CHomePokemon>(m_pKomiObj, m_pPillowObj, nullptr, &m_viewProj, nullptr, nullptr);
  }
  void TearDown() override {
    m_komi.reset();
    CPerkTable::GetInstance()->ResetAll();
    CPetStats::GetInstance()->Record() = SPetRecord{};
    CPhraseManager::GetInstance()->Clear();
    m_clock.reset();
    CCreatureWorld::TearDown();
  }

  // Track clock and engine clock both forward by dt, then one update.
  void Step(float dt, const QVec3& luna) {
    Tick(dt);
    m_ms += static_cast<int>(dt * 1000 + 0.5f);
    m_clock->SetMs(m_ms);
    m_komi->Update(dt, luna);
  }
  CModelInstance* Model() const { return m_pKomiObj->GetModel(); }
  bool Playing(CAnimator* clip) const { return !Model()->IsPaused(clip); }
  // Luna `d` units from Komi along x.
  static QVec3 At(float d) { return kKomi + QVec3(d, 0, 0); }
  const CFlyingText& Text(int i) { return m_komi->GetTexts().GetText(i); }

  std::unique_ptr<CFakeStrikeClock> m_clock;
  int m_ms = 0;
  QMatrix m_viewProj;
  CAnimatedObj* m_pKomiObj = nullptr;
  CAnimatedObj* m_pPillowObj = nullptr;
  std::unique_ptr<CHomePokemon> m_komi;
};

TEST_F(HomePokemonTest, SitsWhileLunaIsNearAndLiesDownFrom120UnitsAtTheClipsEnd) {
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_SITTING);
  EXPECT_TRUE(Playing(m_komi->GetSitClipAnim(0)));
  // The pillow rests at the end of its clip.
  EXPECT_FALSE(m_pPillowObj->GetModel()->IsPaused(m_komi->GetPillowAnim()));
  EXPECT_NEAR(m_pPillowObj->GetModel()->GetPhase(m_komi->GetPillowAnim()), 1.0f, 1e-4f);

  // Near: at the end of each sit clip another sit clip, never the same twice.
  int previous = 0;
  for (int i = 0; i < 6; ++i) {
    Step(kClip / 2, At(119.9f));
    EXPECT_EQ(m_komi->GetSitClip(), previous) << "mid-clip";
    Step(kClip / 2 + 0.02f, At(119.9f));
    EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_SITTING);
    EXPECT_NE(m_komi->GetSitClip(), previous);
    EXPECT_TRUE(Playing(m_komi->GetSitClipAnim(m_komi->GetSitClip())));
    EXPECT_FALSE(Playing(m_komi->GetSitClipAnim(previous)));
    previous = m_komi->GetSitClip();
  }
  // Exactly 120 away: he keeps sitting until the clip ends, then lies down.
  Step(kClip / 2, At(120));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_SITTING);
  Step(kClip / 2 + 0.02f, At(120));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_LYING_DOWN);
  EXPECT_TRUE(Playing(m_komi->GetLayAnim()));
  Step(kClip + 0.02f, At(120));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_LYING);
  EXPECT_FALSE(Playing(m_komi->GetLayAnim()));
  EXPECT_TRUE(Playing(m_komi->GetLieClipAnim(m_komi->GetLieClip())));
  // Far: another lie clip; near: he sits up, then sits.
  const int lie = m_komi->GetLieClip();
  Step(kClip + 0.02f, At(500));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_LYING);
  EXPECT_NE(m_komi->GetLieClip(), lie);
  Step(kClip + 0.02f, At(10));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_SITTING_UP);
  EXPECT_TRUE(Playing(m_komi->GetSitAnim()));
  Step(kClip + 0.02f, At(10));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_SITTING);
  EXPECT_TRUE(Playing(m_komi->GetSitClipAnim(m_komi->GetSitClip())));
}

TEST_F(HomePokemonTest, GrownAgilityAndStrengthShowTheAgilityTextThenTheLevelTextHalfASecondLater) {
  Step(0.01f, At(10));
  EXPECT_EQ(m_komi->GetTexts().CountBusy(), 0);
  CPetStats::GetInstance()->IncAgility();
  CPetStats::GetInstance()->IncStrength();  // (4 + 4 + 2) / 3: level 2 to 3
  Step(0.01f, At(10));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_CELEBRATING);
  EXPECT_EQ(m_komi->GetTexts().CountBusy(), 2);
  EXPECT_TRUE(Text(0).IsShowing());
  EXPECT_STREQ(Text(0).GetText(), "Agility +1 (4)");
  // 20 units above Komi, drifting up.
  EXPECT_EQ(Text(0).GetPosition().x, kKomi.x);
  EXPECT_EQ(Text(0).GetPosition().y, kKomi.y);
  EXPECT_NEAR(Text(0).GetPosition().z, kKomi.z + 20, 0.5f);
  EXPECT_FALSE(Text(1).IsShowing());
  // The celebration clip plays; the particles start at Komi.
  EXPECT_TRUE(Playing(m_komi->GetLevelUpAnim()));
  EXPECT_EQ(m_komi->GetCircle().GetEmitterPosition(), kKomi);
  EXPECT_EQ(m_komi->GetCircle().m_uEmitCount, 60u);
  Step(0.47f, At(10));
  EXPECT_FALSE(Text(1).IsShowing());
  Step(0.05f, At(10));  // the delay runs out; the text comes up on the next frame
  Step(0.01f, At(10));
  EXPECT_TRUE(Text(1).IsShowing());
  EXPECT_STREQ(Text(1).GetText(), "Level +1 (3)");
  // The same statistics again start nothing new.
  Step(0.01f, At(10));
  EXPECT_EQ(m_komi->GetTexts().CountBusy(), 2);
}

TEST_F(HomePokemonTest, ALearnedPerkAloneCelebratesWithoutText) {
  Step(0.01f, At(10));
  ASSERT_TRUE(CPerkTable::GetInstance()->LearnByIndex(0));
  Step(0.01f, At(10));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_CELEBRATING);
  EXPECT_EQ(m_komi->GetTexts().CountBusy(), 0);
  // Once, not every frame after.
  Step(kClip + 0.05f, At(10));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_SITTING);
}

TEST_F(HomePokemonTest, CelebratingWhileLyingFadesTheLieClipAndEndsSitting) {
  Step(kClip + 0.02f, At(300));
  Step(kClip + 0.02f, At(300));
  ASSERT_EQ(m_komi->GetState(), CHomePokemon::STATE_LYING);
  CAnimator* lie = m_komi->GetLieClipAnim(m_komi->GetLieClip());
  CPetStats::GetInstance()->IncEndurance();
  Step(0.01f, At(300));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_CELEBRATING);
  EXPECT_FLOAT_EQ(Model()->FindTrack(lie)->GetFadeRate(), -2.0f);
  EXPECT_FLOAT_EQ(Model()->FindTrack(m_komi->GetLevelUpAnim())->GetFadeRate(), 2.0f);
  EXPECT_STREQ(Text(0).GetText(), "Endurance +1 (3)");
  // After the clip he sits, though Luna is far, until his next sit clip ends.
  Step(kClip + 0.02f, At(300));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_SITTING);
  EXPECT_FALSE(Playing(m_komi->GetLevelUpAnim()));
  Step(kClip / 2, At(300));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_SITTING);
  Step(kClip / 2 + 0.02f, At(300));
  EXPECT_EQ(m_komi->GetState(), CHomePokemon::STATE_LYING_DOWN);
}

TEST(FlyingTextMgrDeathTest, ANinthTextAtOnceIsFatal) {
  CFakeStrikeClock clock;
  CFlyingTextMgr texts(nullptr, nullptr);
  for (int i = 0; i < CFlyingTextMgr::TEXT_COUNT; ++i)
    texts.Show("gain", QVec3(0, 0, 0), i * 0.1f, nullptr);
  EXPECT_EQ(texts.CountBusy(), 8);
  CFlyingText& text = texts.GetText(3);
  EXPECT_FLOAT_EQ(text.GetColor()[3], 128);
  EXPECT_EXIT(texts.Show("ninth", QVec3(0, 0, 0), 0, nullptr), testing::ExitedWithCode(1),
              "flyingtextmgr.cpp:60> Too much flying texts showing at once");
}

}  // namespace
