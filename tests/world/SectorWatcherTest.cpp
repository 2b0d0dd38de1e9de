// The sector watcher: pairing the sensor halves, the hints and locks while Luna
// walks through the sensor spheres, the glows of the current sector's exits.
#include <gtest/gtest.h>

#include <string>

#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "tests/game/SaveDataFolder.h"
#include "tests/world/WorldDummySupport.h"
#include "world/CSectorWatcher.h"

namespace {

// Places sensor and spawn dummies, has the watcher build its triggers from them with Load, then
// moves a position through the spheres and checks triggers, hints, locks and glows. Load comes
// first in each test, and CheckTriggers finds nothing until SetActive(true). The hint message and
// the live save slot are singletons that outlive a test, while the dummies and the watcher are
// made anew.
class SectorWatcher : public testing::Test {
 protected:
  SectorWatcher()
      : m_folder("  <Phrase Name=\"sectorload1\" Text=\"Go on\" />\r\n"
                 "  <Phrase Name=\"sectorload2\" Text=\"Locked\" />\r\n") {
    // A hint left showing by an earlier test would otherwise make Hint() return text before any
    // sphere is entered.
    CHintMessage::GetInstance()->Hide();
  }
  // A sensor of radius 1 m at x between the sectors, leading to `to`.
  void Pair(const char* id, float x, const char* s1, const char* s2, const char* to, bool spawnFirst = false) {
    auto sensor = [&] {
      m_dummies.Add(QVec3(x, 0, 0), {{"Name", "LoadSensor"}, {"ID", id}, {"Radius", "1"}, {"Sector1", s1},
                                     {"Sector2", s2}});
    };
    // The spawn half lies at y 500, so that a test can tell the spawn position from the sensor's.
    // Its name is in lower case here and "SpawnPos" elsewhere: both spellings have to pair.
    auto spawn = [&] { m_dummies.Add(QVec3(x, 500, 0), {{"Name", "spawnpos"}, {"ID", id}, {"Sector", to}}); };
    if (spawnFirst) {
      spawn();
      sensor();
    } else {
      sensor();
      spawn();
    }
  }
  static std::string Hint() {
    CHintMessage* hint = CHintMessage::GetInstance();
    return hint->IsVisible() ? hint->GetText() : "";
  }

  CSaveDataFolder m_folder;
  CTestDummies m_dummies;
  CSectorWatcher m_watcher;
};

TEST_F(SectorWatcher, HalvesPairInEitherOrderAndLonelyHalvesAreSkipped) {
  Pair("AB", 0, "1", "2", "2");
  Pair("ba", 1000, "2", "1", "1", true);
  // Neither of these two finds a partner with its ID, and the tree shares "AB" with a real pair
  // without being a half, so two triggers remain.
  m_dummies.Add(QVec3(3000, 0, 0), {{"Name", "LoadSensor"}, {"ID", "alone"}, {"Radius", "1"}});
  m_dummies.Add(QVec3(4000, 0, 0), {{"Name", "SpawnPos"}, {"ID", "nobody"}});
  m_dummies.Add(QVec3(5000, 0, 0), {{"Name", "Tree"}, {"ID", "AB"}});
  m_watcher.Load(m_dummies.List());
  ASSERT_EQ(m_watcher.GetTriggers().size(), 2u);
  const CSectorTrigger& first = *m_watcher.GetTriggers().front();
  const CSectorTrigger& second = *m_watcher.GetTriggers().back();
  EXPECT_EQ(first.m_vPosition.x, 0);
  EXPECT_EQ(first.m_vSpawnPosition.y, 500);
  // The radius is given in metres, at 39.37 units each, and kept squared.
  EXPECT_FLOAT_EQ(first.m_fRadiusSq, 39.37f * 39.37f);
  EXPECT_EQ(first.m_iSector1Bit, 1);
  EXPECT_EQ(first.m_iSector2Bit, 2);
  EXPECT_EQ(first.m_iDestinationBit, 2);
  EXPECT_EQ(second.m_vPosition.x, 1000);
  EXPECT_EQ(second.m_iDestinationBit, 1);
  // Load alone leaves a trigger locked, with "sectorload1" as the phrase of a sensor that names
  // none.
  EXPECT_TRUE(first.m_bLocked);
  EXPECT_EQ(first.m_strPhrase, "sectorload1");
}

TEST_F(SectorWatcher, SectorBitsTakeTheShiftModulo32) {
  EXPECT_EQ(SectorBitOf(1), 1);
  EXPECT_EQ(SectorBitOf(6), 32);
  // Sector n takes bit n - 1: for -1 the shift is -2, modulo 32 that is 30; for 0 it is -1, which
  // gives 31.
  EXPECT_EQ(SectorBitOf(-1), 1 << 30);
  EXPECT_EQ(SectorBitOf(0), static_cast<int>(1u << 31));
  // With no sector given, the bits come out as for sector -1. The IDs "x" and "X" pair despite
  // their case.
  m_dummies.Add(QVec3(0, 0, 0), {{"Name", "LoadSensor"}, {"ID", "x"}});
  m_dummies.Add(QVec3(0, 0, 0), {{"Name", "SpawnPos"}, {"ID", "X"}});
  m_watcher.Load(m_dummies.List());
  ASSERT_EQ(m_watcher.GetTriggers().size(), 1u);
  EXPECT_EQ(m_watcher.GetTriggers().front()->m_iSector1Bit, 1 << 30);
  EXPECT_EQ(m_watcher.GetTriggers().front()->m_iDestinationBit, 1 << 30);
}

TEST_F(SectorWatcher, LockedSensorShowsItsHintAndIgnoresSelectUntilReentered) {
  Pair("a", 0, "1", "2", "2");
  m_watcher.Load(m_dummies.List());
  CSectorTrigger* trigger = m_watcher.GetTriggers().front().get();
  EXPECT_EQ(m_watcher.CheckTriggers(QVec3(0, 0, 0), true), nullptr) << "inactive watcher";
  EXPECT_EQ(Hint(), "");
  m_watcher.SetActive(true);
  EXPECT_EQ(m_watcher.CheckTriggers(QVec3(10, 0, 0), true), nullptr);
  EXPECT_EQ(Hint(), "Locked");
  EXPECT_EQ(trigger->m_Glow.GetFader().GetState(), CFader::STATE_FADING_OUT);
  m_watcher.UpdateGlows(1.0f);
  EXPECT_EQ(trigger->m_Glow.GetFader().GetState(), CFader::STATE_HIDDEN) << "no marker while she stands in it";
  // SetLock counts sectors from 0, so index 1 is sector 2, where this sensor leads.
  m_watcher.SetLock(1, false);
  EXPECT_FALSE(trigger->m_bLocked);
  EXPECT_EQ(Hint(), "Locked") << "the hint is chosen on entering";
  EXPECT_EQ(m_watcher.CheckTriggers(QVec3(10, 0, 0), false), nullptr);
  // x 100 is outside the 39.37 unit sphere, so she leaves it: the hint goes and the marker
  // returns.
  EXPECT_EQ(m_watcher.CheckTriggers(QVec3(100, 0, 0), false), nullptr);
  EXPECT_EQ(Hint(), "");
  EXPECT_EQ(trigger->m_Glow.GetFader().GetState(), CFader::STATE_FADING_IN);
  EXPECT_EQ(m_watcher.CheckTriggers(QVec3(0, 0, 0), false), nullptr);
  EXPECT_EQ(Hint(), "Go on");
  EXPECT_EQ(m_watcher.CheckTriggers(QVec3(0, 0, 0), true), trigger);
  EXPECT_EQ(Hint(), "") << "hidden on choosing";
}

TEST_F(SectorWatcher, OverlappingSpheresSwitchWithoutHidingTheHint) {
  Pair("a", 0, "1", "2", "2");
  // The spheres overlap from about x 20.6 to 39.4, but x 0 is only in a and x 60 only in b, so a
  // single call has to both leave a and enter b.
  Pair("b", 60, "1", "3", "3");
  m_watcher.Load(m_dummies.List());
  m_watcher.SetLock(2, false);  // b leads to sector 3
  m_watcher.SetActive(true);
  m_watcher.CheckTriggers(QVec3(0, 0, 0), false);
  EXPECT_EQ(Hint(), "Locked");
  m_watcher.CheckTriggers(QVec3(60, 0, 0), false);
  EXPECT_EQ(m_watcher.GetCurrent(), m_watcher.GetTriggers().back().get());
  EXPECT_EQ(Hint(), "Go on");
}

TEST_F(SectorWatcher, LocksComeFromAndGoToTheLiveSlot) {
  Pair("a", 0, "1", "2", "2");
  Pair("b", 1000, "2", "3", "3");
  m_watcher.Load(m_dummies.List());
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  // The slot goes by sector number, SetLock by the number less one: below, SetLock(2, false)
  // unlocks sector 3 and SetLock(1, true) locks sector 2.
  slot.SetSectorLocked(2, false);
  slot.SetSectorLocked(3, true);
  m_watcher.LoadLocks();
  EXPECT_FALSE(m_watcher.GetTriggers().front()->m_bLocked);
  EXPECT_TRUE(m_watcher.GetTriggers().back()->m_bLocked);
  m_watcher.SetLock(2, false);
  m_watcher.SetLock(1, true);
  m_watcher.SaveLocks();
  EXPECT_TRUE(slot.IsSectorLocked(2));
  EXPECT_FALSE(slot.IsSectorLocked(3));
}

TEST_F(SectorWatcher, OnlyTheCurrentSectorsExitsGlow) {
  // The choice RenderGlows makes for each trigger (drawing is tested with the glow).
  Pair("to2", 0, "1", "2", "2");
  // Both sensors join sectors 1 and 2 and differ only in where they lead, so the destination has
  // to decide.
  Pair("to1", 1000, "1", "2", "1");
  m_watcher.Load(m_dummies.List());
  auto glows = [&](int current) {
    std::string names;
    for (const auto& t : m_watcher.GetTriggers())
      if (CSectorWatcher::Glows(*t, current))
        names += t->m_vPosition.x == 0 ? "to2 " : "to1 ";
    return names;
  };
  // The argument is a sector bit, not a number: 4 stands for sector 3, which neither sensor
  // touches. From sector 1 only the way to 2 glows, as the other leads back into 1.
  EXPECT_EQ(glows(1), "to2 ");
  EXPECT_EQ(glows(2), "to1 ");
  EXPECT_EQ(glows(4), "");
}

}  // namespace
