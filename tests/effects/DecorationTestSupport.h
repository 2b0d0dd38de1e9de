// Test support for the level decorations: a game folder whose texture group holds
// a white texture under every decoration texture name and "bands", a texture of
// three vertical bands (alpha 0, alpha 24 and opaque, left to right); a current
// camera at (0, -1000, 0) looking along +y; projection of world points to pixels.
// For the effects test program (header only).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scene/qwcamera.h"
#include "support/RegexText.h"
#include "support/EffectDrawWorld.h"

inline const std::vector<std::string>& DecorationTextureNames() {
  static const std::vector<std::string> names = {"tree",  "grass",       "sign",      "light",
                                                 "spot",  "water_spater", "butterfly", "sputter"};
  return names;
}

class CDecorationWorld : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    m_camera.SetPosition(QVec3(0, -1000, 0));
    m_camera.SetNearFar(1, 20000);
    m_camera.MakeCurrent();
  }

  // White textures under every decoration name but `missing`, and "bands" (64 x 64;
  // columns 0..20 alpha 0, 21..42 alpha 24, 43..63 opaque, all white), and "halves"
  // (64 x 64, left half white, right half black, opaque).
  void LoadTextures(const std::string& missing = "") {
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    SArgbImage bands{64, 64, std::vector<uint32_t>(64 * 64)};
    SArgbImage halves{64, 64, std::vector<uint32_t>(64 * 64)};
    for (unsigned y = 0; y < 64; ++y)
      for (unsigned x = 0; x < 64; ++x) {
        const uint32_t alpha = x < 21 ? 0u : x < 43 ? 24u : 255u;
        bands.pixels[y * 64 + x] = alpha << 24 | 0xFFFFFFu;
        halves.pixels[y * 64 + x] = x < 32 ? 0xFFFFFFFFu : 0xFF000000u;
      }
    Data("Decor\\Textures\\white.tga", WriteTga(white, true));
    Data("Decor\\Textures\\bands.tga", WriteTga(bands, true));
    Data("Decor\\Textures\\halves.tga", WriteTga(halves, true));
    std::vector<SResEntry> entries;
    for (const std::string& name : DecorationTextureNames())
      if (name != missing)
        entries.push_back({"Texture", name, "Decor\\Textures\\white.tga", {}});
    entries.push_back({"Texture", "bands", "Decor\\Textures\\bands.tga", {}});
    entries.push_back({"Texture", "halves", "Decor\\Textures\\halves.tga", {}});
    List("Decor\\Config\\res.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("Decor\\Config\\res.xml"));
  }

  const QMatrix& ViewProjection() { return m_camera.GetViewProjection(); }
  QVec3 Eye() const { return m_camera.GetPosition(); }
  QVec3 Target() {
    QVec3 t;
    m_camera.GetTargetPoint(&t);
    return t;
  }
  // The pixel column and row of a world point seen by the camera.
  void Project(const QVec3& p, int* x, int* y) {
    QVec4 c;
    const QVec4 in(p, 1);
    Vec4Transform(&c, &in, &ViewProjection());
    *x = static_cast<int>((c.x / c.w + 1) / 2 * 800);
    *y = static_cast<int>((1 - c.y / c.w) / 2 * 600);
  }
  uint32_t AtWorld(const std::vector<uint32_t>& p, const QVec3& point) {
    int x, y;
    Project(point, &x, &y);
    if (x < 0 || x >= 800 || y < 0 || y >= 600)
      return 0;
    return p[static_cast<size_t>(y) * 800 + x];
  }
  static int Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
  static int Green(uint32_t argb) { return (argb >> 8) & 0xFF; }
  static int Blue(uint32_t argb) { return argb & 0xFF; }
  static void Clear(uint32_t argb) {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, argb, 0.0f, 0);
  }
  static unsigned DrawCalls() { return g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP]; }

  CQWCamera m_camera;
};

