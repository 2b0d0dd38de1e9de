// "Labyrinth": the free-flight test level. No rules, no result and no exit of its
// own: the player flies a free camera over sector 3's terrain and the effects of
// "Labyrinth\Levels\test.xml" while ring waves, a magic charge and quest notices run,
// and the camera's coordinates are printed on the text console every frame. Debug
// keys on the current pad: keypad 8 the debug console, keypad 4 a notice of the
// first objective of the quest log "Mission1", keypad 3 the broken-TV transition.
// Main thread only.
#pragma once
#include <memory>

#include "dialog/CNotificationList.h"
#include "game/CMiniGame.h"
#include "scene/freeflightcamera.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"

class CAnimatedObj;
class CBrokenTV;
class CCloudRing;
class CLeafStreams;
class CMagicChargeFx;
class CMyFont;
class CQuestLog;
class CRingWaves;
class CStarField;
class CStaticObj;
class CWaterSurface;
class CWorldTerrain;

class CLabyrinth : public CMiniGame {
 public:
  static constexpr const char* NAME = "Labyrinth";
  static constexpr int SECTOR_BIT = 4;
  static constexpr float RING_RESTART = 0.5f;
  // The pad buttons of the debug keys.
  enum { BUTTON_BROKEN_TV = 11, BUTTON_CONSOLE = 7, BUTTON_NOTICE = 6 };

  CLabyrinth();
  // Leaves the loaded parts to Unload.
  ~CLabyrinth() override;

  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override;
  void Render() override;
  // The test level takes no action button.
  void InitActionButton() override {}

  CFreeFlightCamera& GetCamera() { return m_Camera; }
  CNotificationList& GetNotices() { return m_Notices; }
  CQuestLog* GetQuestLog() const { return m_pQuestLog.get(); }
  CRingWaves* GetRings() const { return m_pRings.get(); }
  CBrokenTV* GetBrokenTV() const { return m_pBrokenTV.get(); }
  CMagicChargeFx* GetMagic() const { return m_pMagic.get(); }
  CWorldTerrain* GetTerrain() const { return m_pTerrain.get(); }
  CLevelLoaderSector& GetLevel() { return m_Level; }
  // Frame time summed since the ring waves last restarted.
  float GetRingTimer() const { return m_fRingTimer; }
  int GetRingRestarts() const { return m_iRingRestarts; }

 private:
  void UpdateDebugKeys();
  void PrintCoordinates();

  std::unique_ptr<CMyFont> m_pFont;
  CLightPair m_Lights;
  CFreeFlightCamera m_Camera;
  std::unique_ptr<CStaticObj> m_pTree;
  std::unique_ptr<CAnimatedObj> m_pBeetle;
  std::unique_ptr<CWorldTerrain> m_pTerrain;
  std::unique_ptr<CStarField> m_pStarField;
  std::unique_ptr<CLeafStreams> m_pLeaves;
  std::unique_ptr<CWaterSurface> m_pWater;
  CLevelLoaderSector m_Level;
  std::unique_ptr<CBrokenTV> m_pBrokenTV;
  std::unique_ptr<CCloudRing> m_pClouds;
  std::unique_ptr<CRingWaves> m_pRings;
  std::unique_ptr<CMagicChargeFx> m_pMagic;
  CNotificationList m_Notices;
  std::unique_ptr<CQuestLog> m_pQuestLog;
  float m_fRingTimer = 0;
  int m_iRingRestarts = 0;
};
