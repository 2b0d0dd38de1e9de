// The particle file: every field of a hand-laid version-105 file, the ramp it
// builds, the size scale, planes, the round trip through Save, and the files the
// reader refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Sparvelle/CParticleSystemEx.h"
#include "SparvelleTestSupport.h"
#include "tools/formats/ParticleFiles.h"

namespace {

// 180 bytes and two planes of 36.
const uint8_t kHandLaid[] = {
      0x69, 0x00, 0x00, 0x00,  // version 105
      0x0C, 0x00, 0x00, 0x00,  // pool size 12
      0x03, 0x00, 0x00, 0x00,  // emission count 3
      0x00, 0x00, 0x00, 0x3F,  // emission interval 0.5 s
      0x00, 0x00, 0x00, 0x40,  // life 2.0 s
      0x00, 0x00, 0x00, 0x3F,  // sprite size 0.5 (143.5 when read)
      0x01, 0x00, 0x00, 0x00,  // appearance type 1, segment
      0x00, 0x00, 0x80, 0x3F,  // emitter point x = 1
      0x00, 0x00, 0x00, 0x40,  // emitter point y = 2
      0x00, 0x00, 0x40, 0x40,  // emitter point z = 3
      0x00, 0x00, 0x80, 0x3F,  // emitter point: fourth float 1.0
      0x00, 0x00, 0x80, 0xBF,  // segment end A x = -1
      0x00, 0x00, 0x00, 0x00,  // segment end A y = 0
      0x00, 0x00, 0x80, 0x40,  // segment end A z = 4
      0x00, 0x00, 0x80, 0x3F,  // segment end A: fourth float 1.0
      0x00, 0x00, 0x00, 0x41,  // segment end B x = 8
      0x00, 0x00, 0x80, 0x41,  // segment end B y = 16
      0x00, 0x00, 0x80, 0x3E,  // segment end B z = 0.25
      0x00, 0x00, 0x80, 0x3F,  // segment end B: fourth float 1.0
      0x00, 0x00, 0xA0, 0x41,  // sphere radius 20
      0x00, 0x00, 0x00, 0x00,  // initial velocity x = 0
      0x00, 0x00, 0x00, 0x00,  // initial velocity y = 0
      0x00, 0x00, 0x20, 0x41,  // initial velocity z = 10
      0x00, 0x00, 0x80, 0x3F,  // initial velocity: fourth float 1.0
      0x00, 0x00, 0x00, 0x00,  // acceleration x = 0
      0x00, 0x00, 0x00, 0x00,  // acceleration y = 0
      0x00, 0x00, 0x00, 0xC0,  // acceleration z = -2
      0x00, 0x00, 0x80, 0x3F,  // acceleration: fourth float 1.0
      0x00, 0x00, 0xA0, 0x40,  // target velocity x = 5
      0x00, 0x00, 0x00, 0x00,  // target velocity y = 0
      0x00, 0x00, 0x00, 0x00,  // target velocity z = 0
      0x00, 0x00, 0x80, 0x3F,  // target velocity: fourth float 1.0
      0x00, 0x00, 0x00, 0x00,  // approach target velocity off
      0x00, 0x00, 0xC0, 0x3F,  // speed spread 1.5
      0x06, 0x00, 0x00, 0x00,  // trail length 6
      0x00, 0x00, 0x40, 0x3F,  // trail width 0.75
      0x00, 0x00, 0x40, 0x41,  // trail spacing 12
      0x00, 0x00, 0x80, 0x40,  // trail fade rate 4 per s
      0x0A, 0x14, 0x1E, 0x28,  // key of entry 0: r, g, b, a = (10, 20, 30, 40)
      0xC9, 0x65, 0x33, 0xFB,  // key of entry 64: r, g, b, a = (201, 101, 51, 251)
      0x01, 0x02, 0x03, 0x04,  // key of entry 96: r, g, b, a = (1, 2, 3, 4)
      0xFF, 0xFF, 0xFF, 0xFF,  // key of entry 128: r, g, b, a = (255, 255, 255, 255)
      0x09, 0x08, 0x07, 0x06,  // key of entry 196: r, g, b, a = (9, 8, 7, 6)
      0x64, 0x6E, 0x78, 0x82,  // key of entry 255: r, g, b, a = (100, 110, 120, 130)
      0x02, 0x00, 0x00, 0x00,  // two planes
      0x00, 0x00, 0x00, 0x00,  // plane 1 normal x = 0
      0x00, 0x00, 0x00, 0x00,  // plane 1 normal y = 0
      0x00, 0x00, 0x80, 0x3F,  // plane 1 normal z = 1
      0x00, 0x00, 0x80, 0x3F,  // plane 1 normal: fourth float 1.0
      0x00, 0x00, 0x00, 0x00,  // plane 1 point x = 0
      0x00, 0x00, 0x00, 0x00,  // plane 1 point y = 0
      0x00, 0x00, 0xA0, 0xC0,  // plane 1 point z = -5
      0x00, 0x00, 0x80, 0x3F,  // plane 1 point: fourth float 1.0
      0x00, 0x00, 0x00, 0x3F,  // plane 1 restitution 0.5
      0x00, 0x00, 0x80, 0x3F,  // plane 2 normal x = 1
      0x00, 0x00, 0x00, 0x00,  // plane 2 normal y = 0
      0x00, 0x00, 0x00, 0x00,  // plane 2 normal z = 0
      0x00, 0x00, 0x80, 0x3F,  // plane 2 normal: fourth float 1.0
      0x00, 0x00, 0x00, 0x40,  // plane 2 point x = 2
      0x00, 0x00, 0x00, 0x00,  // plane 2 point y = 0
      0x00, 0x00, 0x00, 0x00,  // plane 2 point z = 0
      0x00, 0x00, 0x80, 0x3F,  // plane 2 point: fourth float 1.0
      0x00, 0x00, 0x80, 0x3E,  // plane 2 restitution 0.25
};

std::string HandLaid() { return std::string(reinterpret_cast<const char*>(kHandLaid), sizeof(kHandLaid)); }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using ParticleFile = CParticleDataTest;

TEST_F(ParticleFile, HandLaidFileSetsEveryField) {
  ASSERT_EQ(sizeof(kHandLaid), 252u);
  Data("Particles\\hand.ptd", HandLaid());
  CParticleSystemEx ps;
  ps.Load("Particles\\hand.ptd");
  EXPECT_EQ(g_pFileOpener->GetOpenCount(), 0);
  EXPECT_EQ(ps.GetPoolSize(), 12);
  EXPECT_EQ(ps.m_uEmitCount, 3u);
  EXPECT_EQ(ps.m_fEmitInterval, 0.5f);
  EXPECT_EQ(ps.m_fLife, 2.0f);
  EXPECT_EQ(ps.m_fSpriteSize, 143.5f);
  EXPECT_EQ(ps.m_iAppearanceType, 1);
  EXPECT_EQ(ps.m_vEmitterPoint, QVec3(1, 2, 3));
  EXPECT_EQ(ps.m_vSegmentA, QVec3(-1, 0, 4));
  EXPECT_EQ(ps.m_vSegmentB, QVec3(8, 16, 0.25f));
  EXPECT_EQ(ps.m_fSphereRadius, 20.0f);
  EXPECT_EQ(ps.m_vInitialVelocity, QVec3(0, 0, 10));
  EXPECT_EQ(ps.m_vAcceleration, QVec3(0, 0, -2));
  EXPECT_EQ(ps.m_vTargetVelocity, QVec3(5, 0, 0));
  EXPECT_FALSE(ps.m_bApproachTarget);
  EXPECT_EQ(ps.m_fSpeedSpread, 1.5f);
  EXPECT_EQ(ps.m_iTrailLength, 6);
  EXPECT_EQ(ps.m_fTrailWidth, 0.75f);
  EXPECT_EQ(ps.m_fTrailSpacing, 12.0f);
  EXPECT_EQ(ps.m_fTrailFadeRate, 4.0f);
  // The ramp: every key exactly at its entry.
  const int entries[6] = {0, 64, 96, 128, 196, 255};
  const int keys[6][4] = {{10, 20, 30, 40}, {201, 101, 51, 251}, {1, 2, 3, 4},
                          {255, 255, 255, 255}, {9, 8, 7, 6}, {100, 110, 120, 130}};
  const CColorRamp& ramp = ps.GetRamp();
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(entries[k]);
    EXPECT_EQ(ramp.GetRed(entries[k]), keys[k][0]);
    EXPECT_EQ(ramp.GetGreen(entries[k]), keys[k][1]);
    EXPECT_EQ(ramp.GetBlue(entries[k]), keys[k][2]);
    EXPECT_EQ(ramp.GetAlpha(entries[k]), keys[k][3]);
  }
  // Entry 32 lies halfway between the first two keys, truncated.
  EXPECT_EQ(ramp.GetRed(32), 105);
  EXPECT_EQ(ramp.GetGreen(32), 60);
  EXPECT_EQ(ramp.GetBlue(32), 40);
  EXPECT_EQ(ramp.GetAlpha(32), 145);
  EXPECT_EQ(ramp.GetRed(32 + 256), 105);  // the index is taken modulo 256
  // Planes in reverse file order, all bouncing.
  ASSERT_EQ(ps.GetPlaneCount(), 2);
  const CDeflectorPlane* first = ps.GetPlane(0);
  const CDeflectorPlane* second = ps.GetPlane(1);
  EXPECT_EQ(first->m_vNormal, QVec3(1, 0, 0));
  EXPECT_EQ(first->m_vPoint, QVec3(2, 0, 0));
  EXPECT_EQ(first->m_fRestitution, 0.25f);
  EXPECT_EQ(second->m_vNormal, QVec3(0, 0, 1));
  EXPECT_EQ(second->m_vPoint, QVec3(0, 0, -5));
  EXPECT_EQ(second->m_fRestitution, 0.5f);
  EXPECT_EQ(first->m_iReaction, 0);
  EXPECT_EQ(second->m_iReaction, 0);
  EXPECT_EQ(ps.GetPlane(2), nullptr);
  // The pool and both batches are built.
  EXPECT_TRUE(ps.IsPoolBuilt());
  ASSERT_NE(ps.GetPool(), nullptr);
  EXPECT_EQ(ps.GetPool()->GetCapacity(), 12);
  EXPECT_EQ(ps.GetSpriteBatch()->GetMaxVertexCount(), 6 * 6 * 12 - 2);
  ASSERT_NE(ps.GetTrailStrip(), nullptr);
  EXPECT_EQ(ps.GetLiveCount(), 0);

  // The writer lays out the same bytes.
  SPtdFile f;
  f.poolSize = 12;
  f.emitCount = 3;
  f.emitInterval = 0.5f;
  f.life = 2;
  f.spriteSize = 0.5f;
  f.appearanceType = 1;
  f.emitterPoint = QVec3(1, 2, 3);
  f.segmentA = QVec3(-1, 0, 4);
  f.segmentB = QVec3(8, 16, 0.25f);
  f.initialVelocity = QVec3(0, 0, 10);
  f.acceleration = QVec3(0, 0, -2);
  f.targetVelocity = QVec3(5, 0, 0);
  f.approachTarget = 0;
  f.speedSpread = 1.5f;
  f.trailLength = 6;
  f.trailWidth = 0.75f;
  f.trailSpacing = 12;
  f.trailFadeRate = 4;
  for (int k = 0; k < 6; ++k)
    for (int c = 0; c < 4; ++c)
      f.keys[k][c] = static_cast<uint8_t>(keys[k][c]);
  f.planes = {{QVec3(0, 0, 1), QVec3(0, 0, -5), 0.5f}, {QVec3(1, 0, 0), QVec3(2, 0, 0), 0.25f}};
  EXPECT_EQ(WritePtd(f), HandLaid());

  // Save writes the file back as it was read: size / 287, planes in file order.
  ps.Save(m_dir.File("saved.ptd").c_str());
  EXPECT_EQ(ReadFileBytes(m_dir.File("saved.ptd")), HandLaid());
}

TEST_F(ParticleFile, SizeScaleDefaultsAndNoTrails) {
  SPtdFile f;  // sprite size 1.0, trail length 0, no planes
  Data("plain.ptd", WritePtd(f));
  CParticleSystemEx ps;
  ps.Load("plain.ptd");
  EXPECT_EQ(ps.m_fSpriteSize, 287.0f);
  ps.SetSize(287.0f);
  EXPECT_EQ(ps.m_fSpriteSize, 1.0f);
  EXPECT_EQ(ps.GetPlaneCount(), 0);
  EXPECT_EQ(ps.GetTrailStrip(), nullptr);
  EXPECT_EQ(ps.GetPool()->GetParticle(0).m_Trail.GetPool(), nullptr);
  // A later load replaces planes added before.
  ps.AddPlane(QVec3(0, 0, 1), QVec3(0, 0, 0), 1, 2);
  ps.Load("plain.ptd");
  EXPECT_EQ(ps.GetPlaneCount(), 0);
}

TEST_F(ParticleFile, LoadAgainReplacesThePool) {
  SPtdFile small;
  small.poolSize = 4;
  small.emitCount = 4;
  small.emitInterval = 0;
  small.trailLength = 3;
  Data("small.ptd", WritePtd(small));
  SPtdFile big = small;
  big.poolSize = 9;
  Data("big.ptd", WritePtd(big));
  CParticleSystemEx ps;
  ps.SetRecycle(true);
  ps.SetUpdateType(0);
  ps.Load("small.ptd");
  ps.Update(0.1f);
  EXPECT_EQ(ps.GetLiveCount(), 4);
  ps.Load("big.ptd");
  EXPECT_EQ(ps.GetLiveCount(), 0);
  EXPECT_EQ(ps.GetPool()->GetCapacity(), 9);
  EXPECT_EQ(ps.GetPool()->GetLiveHead(), nullptr);
  // The clock, recycle flag and update type are left as they were.
  EXPECT_FLOAT_EQ(ps.GetClock(), 0.1f);
  ps.Update(0.1f);
  EXPECT_EQ(ps.GetLiveCount(), 4);
}

TEST_F(ParticleFile, RefusedVersionsAndTypes) {
  CParticleSystemEx ps;
  for (int version : {104, 106}) {
    SPtdFile f;
    f.version = version;
    const std::string name = std::string("v").append(std::to_string(version)).append(".ptd");
    Data(name, WritePtd(f));
    EXPECT_EXIT(ps.Load(name.c_str()), testing::ExitedWithCode(1),
                ConsoleTextPattern("Particle file:" + name + " version " + std::to_string(version) +
                            " doesnt match with programs :105"));
  }
  // Appearance type 3 stops before the vectors are read: the file ends right after it.
  SPtdFile three;
  three.appearanceType = 3;
  Data("three.ptd", WritePtd(three).substr(0, 28));
  EXPECT_EXIT(ps.Load("three.ptd"), testing::ExitedWithCode(1), ConsoleTextPattern("Incorrect Appeareance Type:3"));
  EXPECT_EXIT(ps.Load("Particles\\none.ptd"), testing::ExitedWithCode(1),
              ConsoleTextPattern("Couldnt open Particles\\none.ptd for reading"));
  EXPECT_EXIT(ps.SetUpdateType(2), testing::ExitedWithCode(1), ConsoleTextPattern("Incorrect Particle Update Type:2"));
  EXPECT_EXIT(ps.SetAppearanceType(-1), testing::ExitedWithCode(1), ConsoleTextPattern("Incorrect Appeareance Type:-1"));
  EXPECT_EXIT(ps.Save(m_dir.File("no/such/folder/x.ptd").c_str()), testing::ExitedWithCode(1),
              "for writing");
}

TEST_F(ParticleFile, CountsOutsideTheLimitsOrTheFileStop) {
  struct SCase {
    const char* name;
    void (*edit)(SPtdFile&);
    const char* what;
  };
  const SCase cases[] = {
      {"pool0.ptd", [](SPtdFile& f) { f.poolSize = 0; }, "pool size 0"},
      {"poolneg.ptd", [](SPtdFile& f) { f.poolSize = -5; }, "pool size -5"},
      {"poolhuge.ptd", [](SPtdFile& f) { f.poolSize = 1 << 24; }, "pool size 16777216"},
      {"emit.ptd", [](SPtdFile& f) { f.emitCount = -1; }, "emission count 4294967295"},
      {"trailneg.ptd", [](SPtdFile& f) { f.trailLength = -2; }, "trail length -2"},
      {"trailhuge.ptd", [](SPtdFile& f) { f.trailLength = 100000; }, "trail length 100000"},
      {"points.ptd",
       [](SPtdFile& f) {
         f.poolSize = 60000;
         f.trailLength = 1000;
       },
       "trail points 60120000"},
      {"planeneg.ptd",
       [](SPtdFile& f) {
         f.overridePlaneCount = true;
         f.planeCountOverride = -1;
       },
       "plane count -1"},
      {"planeshort.ptd",
       [](SPtdFile& f) {
         f.planes = {{QVec3(0, 0, 1), QVec3(0, 0, 0), 1}};
         f.overridePlaneCount = true;
         f.planeCountOverride = 2;
       },
       "plane count 2 outside 0..1"},
  };
  CParticleSystemEx ps;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SPtdFile f;
    c.edit(f);
    Data(c.name, WritePtd(f));
    EXPECT_EXIT(ps.Load(c.name), testing::ExitedWithCode(1),
                ConsoleTextPattern(std::string("Particle file ") + c.name + " malformed: " + c.what));
  }
}

}  // namespace
