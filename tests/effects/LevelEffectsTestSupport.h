// Test support for the level effects (birds, magic clouds, magic pears, dandelion
// seeds, leaf streams): a game folder with plain white textures under the effects'
// names, the shader registry and one frame begun (CEffectDrawWorld), level dummies
// and dummy groups built from positions and properties, and a front view for
// pixels; and a fixture without device for the tests that need no texture. For the
// effects test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/PlatRand.h"
#include "scene/baseloader.h"
#include "scene/property.h"
#include "support/EffectDrawWorld.h"
#include "tests/effects/SmallFxTestSupport.h"

using SDummyProps = std::vector<std::pair<std::string, std::string>>;
struct SDummySpec {
  QVec3 position;
  SDummyProps properties;
};

// Level dummies and groups that live as long as the holder.
class CLevelFxDummies {
 protected:
  CSceneDummy* Dummy(const SDummySpec& spec) {
    m_dummies.push_back(std::make_unique<CSceneDummy>());
    CSceneDummy* d = m_dummies.back().get();
    d->position = spec.position;
    for (const auto& [name, value] : spec.properties)
      d->properties->Add(name.c_str(), value.c_str());
    return d;
  }
  CDummyGroup Group(const std::vector<SDummySpec>& specs) {
    CDummyGroup group;
    for (const SDummySpec& s : specs)
      group.push_back(Dummy(s));
    return group;
  }

  std::vector<std::unique_ptr<CSceneDummy>> m_dummies;
};

// For what needs no texture and no device: the effects' own bookkeeping.
class CLevelFxLogic : public testing::Test, protected CLevelFxDummies {
 protected:
  void SetUp() override { Plat_SRand(1); }
};

class CLevelFxWorld : public CSmallFxWorld, protected CLevelFxDummies {
 protected:
  using CLevelFxDummies::Dummy;
  using CLevelFxDummies::Group;
  void SetUp() override {
    CSmallFxWorld::SetUp();
    Plat_SRand(1);
    // Front view along +y: clip x = x / 100, clip y = z / 100, depth 0.5.
    m_mFront._11 = 1.0f / 100;
    m_mFront._32 = 1.0f / 100;
    m_mFront._43 = 0.5f;
    m_mFront._44 = 1;
  }
  // A white texture under every level-effect texture name except `missing`.
  void LoadLevelTextures(const std::string& missing = "") {
    LoadWhiteTextures("World", {"birds", "magic2", "leaf", "seed", "sparkle"}, missing);
  }

  // The pixel of a world point under the front view.
  static uint32_t AtFront(const std::vector<uint32_t>& p, float x, float z) { return AtWorld(p, x, z); }
  // The brightest red, green or blue of the pixels within `radius` pixels.
  static int Brightest(const std::vector<uint32_t>& p, int cx, int cy, int radius) {
    int best = 0;
    for (int y = std::max(0, cy - radius); y <= std::min(599, cy + radius); ++y)
      for (int x = std::max(0, cx - radius); x <= std::min(799, cx + radius); ++x) {
        const uint32_t c = At(p, x, y);
        best = std::max({best, Red(c), Green(c), Blue(c)});
      }
    return best;
  }
  static int PixelX(float x) { return static_cast<int>((x / 100 + 1) / 2 * 800); }
  static int PixelY(float y) { return static_cast<int>((1 - y / 100) / 2 * 600); }

  QMatrix m_mFront;
};
