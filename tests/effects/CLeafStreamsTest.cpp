// Leaf streams: capacity from frequency and length, declined frequencies, the spawn
// rhythm and skipped spawns beyond the capacity, whole half turns (at least one),
// the flight along the line circling it at 40 units, landing flat, the 5 s fade,
// the distance fade and the frozen far leaf, the loader's ten seconds of leaves,
// and the fatal missing texture.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/CLeafStreams.h"
#include "effects/EffectSupport.h"
#include "scene/levelloader.h"
#include "tests/effects/LevelEffectsTestSupport.h"

namespace {

constexpr float kLeafStreamsTestPi = 3.1415927f;
const QVec4 kColour(64, 50, 30, 1);

class LeafStreams : public CLevelFxWorld {
 protected:
  void SetUp() override {
    CLevelFxWorld::SetUp();
    LoadLevelTextures();
  }
};

TEST_F(LeafStreams, CapacityFromFrequencyAndFlightTime) {
  struct SCase {
    const char* name;
    float frequency;
    float length;
    bool taken;
    int capacity;
  };
  const SCase cases[] = {
      {"1 over 10 s of flight", 1, 196.85f, true, 20},
      {"2 over 5 s", 2, 98.425f, true, 20},
      {"frequency 0", 0, 196.85f, true, 0},
      {"negative frequency", -1, 196.85f, false, 0},
  };
  for (const SCase& c : cases) {
    CLeafStreams streams;
    EXPECT_EQ(streams.AddStream(QVec3(0, 0, 0), QVec3(c.length, 0, 0), kColour, "leaf", c.frequency, 10, 10),
              c.taken)
        << c.name;
    ASSERT_EQ(streams.GetCount(), c.taken ? 1 : 0) << c.name;
    if (!c.taken)
      continue;
    const CLeafStream* s = streams.GetStream(0);
    EXPECT_EQ(s->GetCapacity(), c.capacity) << c.name;
    EXPECT_FLOAT_EQ(s->GetSpawnTimer(), 1 / c.frequency) << c.name;
    for (int i = 0; i < 2000; ++i)
      streams.Update(0.05f, QVec3(0, 0, 0));
    EXPECT_LE(s->GetLiveCount(), c.capacity) << c.name;
  }
}

TEST_F(LeafStreams, ColourClampedToBytes) {
  CLeafStreams streams;
  streams.AddStream(QVec3(0, 0, 0), QVec3(100, 0, 0), QVec4(300, -5, 64.7f, 1), "leaf", 1, 10, 10);
  const uint8_t* c = streams.GetStream(0)->GetColour();
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[2], 64);
  EXPECT_EQ(c[3], 1);
  EXPECT_EQ(streams.GetStream(0)->GetTexture(), FindEffectTextureOrNull("leaf"));
}

// A short stream with a high frequency: every leaf flies about 1 s and fades 5 s,
// so the records stay full and further spawns are skipped.
TEST_F(LeafStreams, ShortBusyStreamsStayAtTheirCapacity) {
  CLeafStreams streams;
  streams.AddStream(QVec3(0, 0, 0), QVec3(19.685f, 0, 0), kColour, "leaf", 5, 10, 10);
  CLeafStream* s = streams.GetStream(0);
  ASSERT_EQ(s->GetCapacity(), 10);
  std::vector<float> starts;
  for (int i = 0; i < 400; ++i) {
    const int before = s->GetLiveCount();
    const float timer = s->GetSpawnTimer();
    streams.Update(0.02f, QVec3(0, 0, 0));
    if (s->GetLiveCount() > before)
      starts.push_back(i * 0.02f);
    if (timer <= 0) {
      EXPECT_GE(s->GetSpawnTimer(), 0.2f * 0.8f - 1e-4f);
      EXPECT_LE(s->GetSpawnTimer(), 0.2f * 1.2f + 1e-4f);
    }
  }
  EXPECT_EQ(s->GetLiveCount(), 10);
  ASSERT_GE(starts.size(), 10u);
  EXPECT_GE(starts[0], 0.2f - 1e-4f) << "the first leaf waits one interval";
}

// Each leaf turns a whole number of half turns over its flight, at least one, even
// when the flight takes a single frame.
TEST_F(LeafStreams, WholeHalfTurnsAtLeastOne) {
  for (float length : {0.01f, 19.685f, 196.85f, 1000.0f}) {
    CLeafStreams streams;
    // A frequency that gives every length 40 records.
    streams.AddStream(QVec3(0, 0, 0), QVec3(length, 0, 0), kColour, "leaf", 20 * 19.685f / length, 10, 10);
    CLeafStream* s = streams.GetStream(0);
    if (s->GetCapacity() == 0)
      continue;
    for (int i = 0; i < 20 && s->GetLiveCount() < s->GetCapacity(); ++i)
      s->StartLeaf((length / 19.685f) * (0.8f + 0.02f * i));
    for (int i = 0; i < s->GetLiveCount(); ++i) {
      const CLeafStream::SLeaf& leaf = s->GetLeaf(i);
      const float halfTurns = leaf.speedX * leaf.life / kLeafStreamsTestPi;
      EXPECT_GE(std::fabs(halfTurns), 1 - 1e-4f) << length;
      EXPECT_NEAR(halfTurns, std::round(halfTurns), 1e-3f) << length;
      EXPECT_EQ(leaf.speedY, 0);
      EXPECT_EQ(leaf.speedZ, 0);
    }
  }
}

// A leaf from (0, 0, 100) to (400, 0, 0): on the line, 40 off it horizontally, and
// lying flat where it lands.
TEST_F(LeafStreams, FlightCirclesTheLineAndLandsFlat) {
  CLeafStreams streams;
  streams.AddStream(QVec3(0, 0, 100), QVec3(400, 0, 0), kColour, "leaf", 0.05f, 12, 8);  // next spawn in 20 s
  CLeafStream* s = streams.GetStream(0);
  s->StartLeaf(4);
  const CLeafStream::SLeaf& leaf = s->GetLeaf(0);
  const float dt = 0.01f;
  int flying = 0;
  for (int i = 0; i < 500; ++i) {
    streams.Update(dt, QVec3(0, 0, 0));
    if (leaf.state != CLeafStream::FLYING)
      break;
    ++flying;
    const float a = 1 - (leaf.remaining + dt) / leaf.life;
    const QVec3 onLine = QVec3(0, 0, 100) + (QVec3(400, 0, 0) - QVec3(0, 0, 100)) * a;
    ASSERT_NEAR(leaf.position.z, onLine.z, 1e-2f);
    ASSERT_NEAR(std::hypot(leaf.position.x - onLine.x, leaf.position.y - onLine.y), 40, 1e-2f);
    ASSERT_EQ(leaf.vertices[0].a, 127);
  }
  EXPECT_NEAR(flying, 400, 1) << "4 s of flight";
  EXPECT_EQ(leaf.state, CLeafStream::FADING);
  EXPECT_FLOAT_EQ(leaf.remaining, 5);
  streams.Update(dt, QVec3(0, 0, 0));
  // Flat: every corner at the leaf's height, within the last step's turn.
  for (const CLeafStream::SVertex& v : leaf.vertices)
    EXPECT_NEAR(v.position[2], leaf.position.z, 4 * std::fabs(leaf.speedX) * dt + 1e-3f);
  EXPECT_NEAR(leaf.position.x, 400 + 40 * std::cos(kLeafStreamsTestPi * 2 + leaf.phase), 0.5f);
}

TEST_F(LeafStreams, FadesOverFiveSecondsThenLeaves) {
  CLeafStreams streams;
  streams.AddStream(QVec3(0, 0, 0), QVec3(400, 0, 0), kColour, "leaf", 0.05f, 10, 10);
  CLeafStream* s = streams.GetStream(0);
  s->StartLeaf(0.5f);
  const CLeafStream::SLeaf& leaf = s->GetLeaf(0);
  while (leaf.state == CLeafStream::FLYING)
    streams.Update(0.1f, QVec3(0, 0, 0));
  struct SAt {
    float after;
    int alpha;
  };
  // Alpha = remaining / 5 x 128 at the update, before the time is taken off.
  const SAt expected[] = {{0.1f, 128}, {0.2f, 125}, {2.5f, 66}, {4.9f, 5}};
  float t = 0;
  for (const SAt& e : expected) {
    while (t < e.after - 1e-4f) {
      streams.Update(0.1f, QVec3(0, 0, 0));
      t += 0.1f;
    }
    EXPECT_NEAR(leaf.vertices[0].a, e.alpha, 1) << e.after;
  }
  EXPECT_EQ(s->GetLiveCount(), 1);
  streams.Update(0.1f, QVec3(0, 0, 0));
  streams.Update(0.1f, QVec3(0, 0, 0));
  EXPECT_EQ(s->GetLiveCount(), 0) << "gone after 5 s of fading";
}

TEST_F(LeafStreams, DistanceFadeAndTheFrozenFarLeaf) {
  struct SCase {
    float distance;
    int alpha;
  };
  const SCase cases[] = {{899, 127}, {950, 63}, {999, 1}, {1000, 0}, {3000, 0}};
  for (const SCase& c : cases) {
    CLeafStreams streams;
    streams.AddStream(QVec3(0, 0, 0), QVec3(400, 0, 0), kColour, "leaf", 0.05f, 10, 10);
    CLeafStream* s = streams.GetStream(0);
    s->StartLeaf(10);
    streams.Update(0.1f, QVec3(0, 0, 0));  // flying near: alpha 127
    const QVec3 before = s->GetLeaf(0).position;
    streams.Update(0.1f, QVec3(0, c.distance, 0));
    EXPECT_NEAR(s->GetLeaf(0).vertices[0].a, c.alpha, 1) << c.distance;
    if (c.distance >= 1000) {
      EXPECT_EQ(s->GetLeaf(0).position, before) << "frozen far away";
      EXPECT_NEAR(s->GetLeaf(0).remaining, 10 - 0.2f, 1e-4f) << "but its time runs on";
    }
  }
  // A flight that ends far away goes straight to fading with the whole fade time.
  CLeafStreams streams;
  streams.AddStream(QVec3(0, 0, 0), QVec3(400, 0, 0), kColour, "leaf", 0.05f, 10, 10);
  CLeafStream* s = streams.GetStream(0);
  s->StartLeaf(1);
  for (int i = 0; i < 7; ++i)
    streams.Update(0.125f, QVec3(0, 5000, 0));
  EXPECT_EQ(s->GetLeaf(0).state, CLeafStream::FLYING);
  streams.Update(0.125f, QVec3(0, 5000, 0));
  EXPECT_EQ(s->GetLeaf(0).state, CLeafStream::FADING);
  EXPECT_FLOAT_EQ(s->GetLeaf(0).remaining, 5);
}

// The level loader's leaves: a group of two dummies becomes a stream that has run
// ten seconds when the level is first drawn.
TEST_F(LeafStreams, TheLoaderFillsTheStreams) {
  class CLevel : public CEditorLevelLoader {
   public:
    CLevelLoaderSector* Add() {
      auto* s = new CLevelLoaderSector;
      m_sectors.push_back(s);
      return s;
    }
  } level;
  CLevelLoaderSector* sector = level.Add();
  auto* from = new CSceneDummy;
  auto* to = new CSceneDummy;
  from->position = QVec3(0, 0, 50);
  to->position = QVec3(98.425f, 0, 0);
  to->properties->Add("loader", "leaf");
  to->properties->Add("frequency", "4");
  to->group = from->group = 1;
  sector->GetDummies().push_back(from);
  sector->GetDummies().push_back(to);
  sector->GetGroups().push_back(new CDummyGroup{from, to});
  CLeafStreams streams;
  level.CreateLeafStreams(&streams);
  ASSERT_EQ(streams.GetCount(), 1);
  EXPECT_GE(streams.GetStream(0)->GetLiveCount(), 20) << "about 4 leaves a second for 10 s, up to 40";
  EXPECT_EQ(sector->GetGroups().size(), 0u);
  level.Clear();
}

TEST_F(LeafStreams, MissingTextureIsFatal) {
  CLeafStreams streams;
  EXPECT_EXIT(streams.AddStream(QVec3(0, 0, 0), QVec3(100, 0, 0), kColour, "maple", 1, 10, 10),
              testing::ExitedWithCode(1), ConsoleTextPattern("Texture maple not found"));
}

}  // namespace
