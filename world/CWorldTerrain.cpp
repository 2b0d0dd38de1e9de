/*
 * Loads the ground sector by sector and draws the loaded ones in load order. Loading points the
 * global texture and shader folders at the terrain's own while the scenes are built, then puts
 * back the prefixes it found. Drawing passes a mask from one layer to the next through the frame
 * buffer's alpha, so the order of layers and state changes within a sector is fixed.
 */
#include "world/CWorldTerrain.h"

#include <string>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDevice.h"

namespace {

// The fixed file names of each sector's base, mask and second layer.
const char* const kFiles[6][3] = {
    {"World\\Terrain\\sector1l1.bsc", "World\\Terrain\\sector1lm.bsc", "World\\Terrain\\sector1l2.bsc"},
    {"World\\Terrain\\sector2l1.bsc", "World\\Terrain\\sector2lm.bsc", "World\\Terrain\\sector2l2.bsc"},
    {"World\\Terrain\\sector3l1.bsc", "World\\Terrain\\sector3lm.bsc", "World\\Terrain\\sector3l2.bsc"},
    {"World\\Terrain\\sector4l1.bsc", "World\\Terrain\\sector4lm.bsc", "World\\Terrain\\sector4l2.bsc"},
    {"World\\Terrain\\sector5l1.bsc", "World\\Terrain\\sector5lm.bsc", "World\\Terrain\\sector5l2.bsc"},
    {"World\\Terrain\\sector6l1.bsc", "World\\Terrain\\sector6lm.bsc", "World\\Terrain\\sector6l2.bsc"},
};

// Turns a sector bit into a row of kFiles: 8 is 1 << 3 and gives 3. Zero or a mix of bits such as
// 3 matches no row and gives -1, which LoadSector takes as nothing to load.
int SectorIndex(int bit) {
  for (int i = 0; i < 6; ++i)
    if (bit == 1 << i)
      return i;
  return -1;
}

void SetPrefixes(const char* textures, const char* materials) {
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix(textures);
  if (g_pShaderManager)
    g_pShaderManager->SetFolder(materials);
}

// An empty slot is skipped. LoadSector fills slots 0 to 2 only, so the overlay slots stay null and
// draw nothing.
void DrawLayer(const std::unique_ptr<COptimizedScene>& layer, const QMatrix* viewProjection) {
  if (layer && layer->m_pOptMesh)
    layer->m_pOptMesh->Draw(viewProjection);
}

}  // namespace

// Defined here, where COptimizedScene is a complete type; the header only declares it, and the
// unique_ptr members need the full type to destroy a scene.
CWorldTerrain::SSector::SSector() = default;
CWorldTerrain::SSector::~SSector() = default;

CWorldTerrain::CWorldTerrain() { m_sectors.reserve(6); }

CWorldTerrain::~CWorldTerrain() { UnloadAll(); }

void CWorldTerrain::LoadSector(int sectorBit) {
  // The prefixes are copied before the first SetPrefixes overwrites them, so that the last one can
  // restore them.
  const std::string textures = g_pTextureManager ? g_pTextureManager->GetPathPrefix() : std::string();
  const std::string materials = g_pShaderManager ? g_pShaderManager->GetFolder() : std::string();
  SetPrefixes("Textures\\", "Materials\\");
  const int index = SectorIndex(sectorBit);
  if (index >= 0) {
    auto sector = std::make_unique<SSector>();
    sector->key = static_cast<uint8_t>(sectorBit);
    SetPrefixes("World\\Terrain\\Textures\\", "World\\Terrain\\Materials\\");
    for (int layer = 0; layer < 3; ++layer)
      sector->layers[layer] = std::make_unique<COptimizedScene>(kFiles[index][layer]);
    m_sectors.push_back(std::move(sector));
  }
  SetPrefixes(textures.c_str(), materials.c_str());
}

bool CWorldTerrain::IsSectorLoaded(int sectorBit) const {
  for (const auto& sector : m_sectors)
    if (sector->key == sectorBit)
      return true;
  return false;
}

void CWorldTerrain::UnloadSector(int sectorBit) {
  for (auto it = m_sectors.begin(); it != m_sectors.end(); ++it)
    if ((*it)->key == sectorBit) {
      // Erasing invalidates the iterator, so the loop must end here; a second entry with the same
      // bit stays loaded.
      m_sectors.erase(it);
      return;
    }
}

void CWorldTerrain::UnloadAll() { m_sectors.clear(); }

void CWorldTerrain::Draw(const QMatrix* viewProjection, int pass, const QVec3&) {
  CPlatDevice* device = g_Engine.pDevice;
  device->SetRenderState(PLAT_RS_ZENABLE, 1);
  device->SetRenderState(PLAT_RS_ZWRITEENABLE, 1);
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  SetBlendAlpha();
  if (g_pTextureManager)
    g_pTextureManager->RestoreRenderTarget(false);
  if (pass == 1) {
    for (const auto& sector : m_sectors) {
      SetZFunc(5);  // GREATEREQUAL
      SetBlendAlpha();
      SetAlphaTest(false, 0);
      DrawLayer(sector->layers[LAYER_BASE], viewProjection);
      // The mask lands only in the frame buffer's alpha, read without mip levels.
      // It replaces the alpha the opaque base left: blended, a clear mask would
      // keep that full alpha and the second layer would cover the base everywhere.
      device->SetRenderState(PLAT_RS_COLORWRITEENABLE, 0x8);
      device->SetSamplerState(0, PLAT_SAMP_MIPFILTER, PLAT_TEXF_NONE);
      DisableAlphaBlend();
      DrawLayer(sector->layers[LAYER_MASK], viewProjection);
      // Colour writes must be back before the second layer, which would otherwise change only the
      // alpha and stay unseen.
      device->SetRenderState(PLAT_RS_COLORWRITEENABLE, 0xF);
      device->SetSamplerState(0, PLAT_SAMP_MIPFILTER, PLAT_TEXF_LINEAR);
      SetBlendDestAlpha();
      DrawLayer(sector->layers[LAYER_SECOND], viewProjection);
      SetBlendAlpha();
      DrawLayer(sector->layers[LAYER_OVERLAY1], viewProjection);
      DrawLayer(sector->layers[LAYER_OVERLAY2], viewProjection);
    }
  }
  if (g_pTextureManager)
    g_pTextureManager->RestoreRenderTarget(false);
}
