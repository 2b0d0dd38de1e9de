// The oars and oarsmen of the rowing race over the sample clips (strokes 1.5 s,
// rest 2 s, breathing 3 s): which clip a stroke plays, strokes and rests sped to a
// second, the shared start offset, rest after ten idle seconds and back, early
// ends, Oli's rest, Artus's legs, head turns, and what a missing clip or oarsman
// name does.
#include <gtest/gtest.h>

#include <memory>

#include "minigames/boat/CAnimatedOar.h"
#include "tests/minigames/boat/BoatTestSupport.h"

namespace {

class Oars : public CBoatPiecesTest {
 protected:
  // Steps the combo `seconds` long: its update, then both instances blend their tracks.
  void Run(CComboOar& oar, float seconds) {
    const int frames = static_cast<int>(seconds / 0.01f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      CFrameTime frame = Tick();
      oar.Update(&frame);
      oar.GetModel()->Update();
      oar.GetOarsman()->GetModel()->Update();
    }
  }
  static bool Playing(const CAnimationTrack* t) { return t && !t->IsPaused(); }
};

TEST_F(Oars, EachSideAndDirectionPlaysItsClipForOneSecond) {
  CComboOar oar(1.0f, "artus_oar", "oar");
  ASSERT_TRUE(oar.IsLoaded());
  const struct {
    int side, direction;
    const char* oarClip;
    const char* artusClip;
  } cases[] = {
      {0, +1, "oarleftb", "artus_oarleftb"},   {0, -1, "oarleft", "artus_oarleft"},
      {1, -1, "oarright", "artus_oarright"},   {1, +1, "oarrightb", "artus_oarrightb"},
      {2, +1, "oarleft", "artus_oarleft"},     {1, 0, "oarleft", "artus_oarleft"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oarClip);
    oar.PlayStroke(c.side, c.direction);
    CAnimationTrack* t = oar.GetTrack(CAnimatedOar::StrokeIndex(c.side, c.direction));
    CAnimationTrack* a = oar.GetOarsman()->GetTrack(CAnimatedOar::StrokeIndex(c.side, c.direction));
    ASSERT_TRUE(Playing(t));
    ASSERT_TRUE(Playing(a));
    EXPECT_EQ(t->GetAnimator(), Clip(c.oarClip));
    EXPECT_EQ(a->GetAnimator(), Clip(c.artusClip));
    // A 1.5 s clip sped to last one second.
    EXPECT_FLOAT_EQ(t->GetDuration(), 1.0f);
    EXPECT_FLOAT_EQ(a->GetDuration(), 1.0f);
    Run(oar, 1.0f);
    EXPECT_LT(t->GetTimeLeft(), 0.0001f);
    oar.EndStroke(c.side);
  }
  for (int rest : {CAnimatedOar::START_REST, CAnimatedOar::REST, CAnimatedOar::END_REST})
    EXPECT_FLOAT_EQ(oar.GetTrack(rest)->GetDuration(), 1.0f) << rest;
}

// Every backward stroke of any oar or oarsman moves the shared offset between 0
// and 0.05 s; every stroke starts at the offset of that moment.
TEST_F(Oars, BackwardStrokesAlternateTheStartOffset) {
  CComboOar combo(1.0f, "oli", "enemyoar");
  CAnimatedOar& oar = combo;  // the oar alone
  const float before = CAnimatedOar::GetStartOffset();
  ASSERT_TRUE(before == 0.0f || before == CAnimatedOar::START_OFFSET) << before;
  const float other = CAnimatedOar::START_OFFSET - before;
  const struct {
    int side, direction;
    float offset;
  } strokes[] = {{0, +1, other}, {1, -1, other}, {0, -1, other}, {1, +1, before}, {1, -1, before}};
  for (const auto& s : strokes) {
    oar.CAnimatedOar::PlayStroke(s.side, s.direction);
    EXPECT_FLOAT_EQ(CAnimatedOar::GetStartOffset(), s.offset);
    EXPECT_NEAR(oar.GetTrack(CAnimatedOar::StrokeIndex(s.side, s.direction))->GetElapsedTime(), s.offset, 1e-5f);
  }
  // The boat's stroke reaches oar and oarsman in turn: a backward one moves the
  // offset twice, the oar starting at the one, the oarsman at the other.
  combo.PlayStroke(0, +1);
  EXPECT_FLOAT_EQ(CAnimatedOar::GetStartOffset(), before);
  EXPECT_NEAR(combo.GetTrack(CAnimatedOar::LEFT_BACKWARD)->GetElapsedTime(), other, 1e-5f);
  EXPECT_NEAR(combo.GetOarsman()->GetTrack(CAnimatedOar::LEFT_BACKWARD)->GetElapsedTime(), before, 1e-5f);
}

TEST_F(Oars, TenIdleSecondsRestBothAndTheNextStrokeBreathesAgainIn025s) {
  CComboOar oar(1.0f, "artus_oar", "oar");
  CAnimatedOar* both[] = {&oar, oar.GetOarsman()};
  Run(oar, 9.9f);
  for (CAnimatedOar* o : both) {
    EXPECT_FALSE(o->IsResting());
    EXPECT_TRUE(Playing(o->GetTrack(CAnimatedOar::BREATHE)));
  }
  Run(oar, 0.2f);
  for (CAnimatedOar* o : both) {
    EXPECT_TRUE(Playing(o->GetTrack(CAnimatedOar::START_REST)));
    EXPECT_FALSE(Playing(o->GetTrack(CAnimatedOar::BREATHE)));
  }
  // The start of rest lasts a second, then rest goes on.
  Run(oar, 1.05f);
  for (CAnimatedOar* o : both) {
    EXPECT_FALSE(Playing(o->GetTrack(CAnimatedOar::START_REST)));
    EXPECT_TRUE(Playing(o->GetTrack(CAnimatedOar::REST)));
  }
  oar.PlayStroke(1, -1);
  EXPECT_FLOAT_EQ(oar.GetIdleTime(), 0.0f);
  for (CAnimatedOar* o : both) {
    EXPECT_TRUE(Playing(o->GetTrack(CAnimatedOar::RIGHT_FORWARD)));
    EXPECT_FLOAT_EQ(o->GetTrack(CAnimatedOar::REST)->GetFadeRate(), -4.0f);
    EXPECT_FLOAT_EQ(o->GetTrack(CAnimatedOar::BREATHE)->GetWeight(), 0.0f);
  }
  Run(oar, 0.12f);
  for (CAnimatedOar* o : both)
    EXPECT_NEAR(o->GetTrack(CAnimatedOar::BREATHE)->GetWeight(), 0.48f, 0.02f);
  Run(oar, 0.15f);
  for (CAnimatedOar* o : both) {
    EXPECT_FLOAT_EQ(o->GetTrack(CAnimatedOar::BREATHE)->GetWeight(), 1.0f);
    EXPECT_FALSE(Playing(o->GetTrack(CAnimatedOar::REST)));  // faded out, kept paused
    EXPECT_FALSE(o->IsResting());
  }
}

TEST_F(Oars, AnEarlyEndFadesTheSideOverHalfASecond) {
  CComboOar oar(1.0f, "artus_oar", "oar");
  oar.PlayStroke(0, -1);
  Run(oar, 0.3f);
  oar.EndStroke(0);
  oar.EndStroke(1);  // the other side plays nothing: left alone
  CAnimationTrack* t = oar.GetTrack(CAnimatedOar::LEFT_FORWARD);
  EXPECT_FLOAT_EQ(t->GetFadeRate(), -2.0f);
  EXPECT_FALSE(Playing(oar.GetTrack(CAnimatedOar::RIGHT_FORWARD)));
  EXPECT_FLOAT_EQ(oar.GetTrack(CAnimatedOar::RIGHT_FORWARD)->GetFadeRate(), 1.0f);
  Run(oar, 0.25f);
  EXPECT_NEAR(t->GetWeight(), 0.5f, 0.03f);
  EXPECT_TRUE(Playing(t));
  Run(oar, 0.27f);
  EXPECT_FALSE(Playing(t));
  // A new stroke on that side starts at once at full weight.
  oar.PlayStroke(0, -1);
  EXPECT_TRUE(Playing(t));
  EXPECT_FLOAT_EQ(t->GetWeight(), 1.0f);
}

TEST_F(Oars, OliRestsByBreathing) {
  CComboOar oar(1.0f, "oli", "enemyoar");
  ASSERT_TRUE(oar.IsLoaded());
  Run(oar, 12.0f);
  COarsman* oli = oar.GetOarsman();
  EXPECT_TRUE(oli->IsResting());
  int playing = 0;
  for (CTrackList::Node* n = oli->GetModel()->m_tracks.GetHead(); n; n = n->next) {
    if (n->item->IsPaused())
      continue;
    ++playing;
    const bool breathing = n->item->GetAnimator() == Clip("oli_breathe");
    const bool idleMove = n->item->GetAnimator() == Clip("oli_wink") || n->item->GetAnimator() == Clip("oli_turnleft") ||
                          n->item->GetAnimator() == Clip("oli_turnright");
    EXPECT_TRUE(breathing || idleMove);
  }
  EXPECT_GE(playing, 1);
}

TEST_F(Oars, ArtusMovesHisLegsOnlyWhileNotResting) {
  {
    CComboOar oar(1.0f, "artus_oar", "oar");
    auto* artus = static_cast<COarsmanArtus*>(oar.GetOarsman());
    oar.StartRest();
    Run(oar, 9.0f);
    EXPECT_TRUE(artus->IsResting());
    EXPECT_FALSE(artus->AreLegsMoved());
    for (int i = 0; i < 2; ++i)
      EXPECT_FALSE(Playing(artus->GetLegTrack(i)));
  }
  Feed({32767, 1, 0});
  CComboOar oar(1.0f, "artus_oar", "oar");
  auto* artus = static_cast<COarsmanArtus*>(oar.GetOarsman());
  Run(oar, 1.02f);
  ASSERT_TRUE(artus->AreLegsMoved());
  EXPECT_TRUE(Playing(artus->GetLegTrack(artus->GetLegVariant())));
  // The legs stay moved for the clip's length plus up to ten seconds, then unmove.
  EXPECT_GE(artus->GetLegTimer(), 0.7f);
  EXPECT_LE(artus->GetLegTimer(), 10.8f);
  Run(oar, artus->GetLegTimer() + 0.02f);
  EXPECT_FALSE(artus->AreLegsMoved());
  EXPECT_TRUE(Playing(artus->GetLegTrack(2 + artus->GetLegVariant())));
}

TEST_F(Oars, HeadTurnsAndWinksComeEvery35To65Seconds) {
  const struct {
    int rand;
    float wait;
  } draws[] = {{0, 3.5f}, {32767, 6.5f}, {16383, 5.0f}};
  for (const auto& d : draws) {
    Feed({d.rand});
    CComboOar oar(1.0f, "oli", "enemyoar");
    COarsman* oli = oar.GetOarsman();
    Run(oar, 2.49f);
    EXPECT_FALSE(Playing(oli->GetWinkTrack()));
    Run(oar, 0.03f);
    EXPECT_TRUE(Playing(oli->GetWinkTrack()));
    EXPECT_NEAR(oli->GetWinkTimer(), d.wait, 0.03f);
    Run(oar, 2.5f);
    EXPECT_TRUE(Playing(oli->GetTurnTrack(d.rand % 2)));
    EXPECT_FALSE(Playing(oli->GetTurnTrack(1 - d.rand % 2)));
    EXPECT_NEAR(oli->GetTurnTimer(), d.wait, 0.03f);
    // A finished turn is paused (the clip lasts a second).
    Run(oar, 1.05f);
    EXPECT_FALSE(Playing(oli->GetTurnTrack(d.rand % 2)));
  }
}

// A clip missing from the lists fails the oar's set-up: no tracks, and strokes,
// rests and updates do nothing.
TEST_F(Oars, AMissingClipFailsTheLoad) {
  g_pResManager->GetGroup(CResManager::GROUP_ANIM)->Remove("artus_oarwink");
  CComboOar oar(1.0f, "artus_oar", "oar");
  EXPECT_FALSE(oar.IsLoaded());
  EXPECT_TRUE(oar.IsInitialised());
  EXPECT_FALSE(oar.GetOarsman()->IsInitialised());
  EXPECT_EQ(oar.GetOarsman()->GetTrack(CAnimatedOar::BREATHE), nullptr);
  oar.PlayStroke(0, 1);
  oar.EndStroke(0);
  Run(oar, 11.0f);
  EXPECT_EQ(oar.GetOarsman()->GetModel()->m_tracks.GetCount(), 0);
}

using OarsDeathTest = Oars;

TEST_F(OarsDeathTest, AnUnknownOarsmanIsFatal) {
  EXPECT_DEATH(CComboOar(1.0f, "bobo", "oar"), "Oarsman bobo not found");
}

}  // namespace
