// "DressingLuna": Luna in her room before a fixed camera, the wardrobe panel to
// pick each group's style and colour and put it on, and the villagers' opinions
// beside it. Confirming the outfit stores the four worn items and the twelve
// villagers' opinions of them (their moods) in the dressing record and leaves for
// the mode that started the game; leaving through the pause menu stores nothing.
// Entered from Luna's home or from the main menu's chapter list.
//
// Files: "DressingLuna\Config\res_m.xml", "res.xml" (the second decides whether
// the mode loaded), "pause.xml", "Opinions.xml", "texture_counts.xml", and the
// room of Luna's home (CRoom). Main thread only.
#pragma once
#include <memory>

#include "game/CMiniGame.h"
#include "game/CPauseScreen.h"
#include "minigames/dressing/CDressedLuna.h"
#include "minigames/dressing/CDressingNPC.h"
#include "scene/freeflightcamera.h"
#include "scene/frustum.h"
#include "scene/lightpair.h"
#include "world/CRoom.h"

class CMyFont;
class COpinionTable;
class CSpaceFx;
class CSpaceParticleFactory;
class CWardrobeGUI;

class CDressingLuna : public CMiniGame {
 public:
  static constexpr const char* NAME = "DressingLuna";
  static constexpr const char* RES_M_LIST = "DressingLuna\\Config\\res_m.xml";
  static constexpr const char* RES_LIST = "DressingLuna\\Config\\res.xml";
  static constexpr const char* PAUSE_FILE = "DressingLuna\\Config\\pause.xml";
  static constexpr const char* MUSIC = "bg\\dressing";

  CDressingLuna();
  ~CDressingLuna() override;

  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override;
  void Update() override;
  void Render() override;
  // Fatal, as in every mini-game.
  void InitActionButton() override;

  // Recolours the worn clothes: every group from the dressing record, or the
  // wardrobe's current group with its current colour.
  void ApplyOutfitColours(bool allGroups);

  // The number of styles open in every group for an "Outfits.Locked" value: 0
  // opens 4, 1 opens 3, 2 opens 2, anything else none.
  static int OpenStyles(int locked);
  // Fills the twelve records in villager-table order from the opinions file:
  // "Name" (cut to 254 characters), the portrait named by "FileName", the icon
  // named by "Minigame" (none when empty), "GameMood" x 0.01, or NEVER when
  // "RealMiniGame" names a game that is locked in the live save record. Without the
  // file or its "Opinions" element every record stays empty; villagers beyond the
  // twelfth are ignored.
  static void LoadNPCRecords(CDressingNPC (&npcs)[12]);

  CDressedLuna& GetLuna() { return m_Luna; }
  CWardrobeGUI* GetWardrobe() const { return m_pWardrobe; }
  CMiniGamePause& GetPause() { return m_Pause; }
  CFreeFlightCamera& GetCamera() { return m_Camera; }
  const COpinionTable* GetOpinions() const { return m_pOpinions; }
  CRoom& GetRoom() { return m_Room; }
  const CDressingNPC* GetNPCs() const { return m_aNPC; }

 private:
  void StoreOutfit();

  CMyFont* m_pFont = nullptr;
  CFreeFlightCamera m_Camera;
  CLightPair m_Lights;
  CSpaceParticleFactory* m_pSparkleFactory = nullptr;
  CSpaceFx* m_pSparkles = nullptr;
  CMiniGamePause m_Pause;
  CDressedLuna m_Luna;
  QVec3 m_vLunaPos{89, 326, 0};
  QVec3 m_vCameraPos{13.79f, 263.92f, 47.52f};
  QVec3 m_vCameraTarget{14.6916f, 264.3194f, 47.3725f};
  QVec3 m_vCameraUp{0.1301f, 0.0702f, 0.9889f};
  CDressingNPC m_aNPC[12];
  COpinionTable* m_pOpinions = nullptr;
  CWardrobeGUI* m_pWardrobe = nullptr;
  CRoom m_Room;
  CFrustum m_Frustum;
};
