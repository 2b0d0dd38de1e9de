// The dressing game's wardrobe panel. Five positions (tops, bottoms, shoes,
// accessories, "OK") are stepped through with "PrevGroup" and "NextGroup"; on a
// group position "PrevClothes" and "NextClothes" (on release) step to the next or
// previous style that may be worn, dragging with the right mouse button turns the
// colour wheel (one client width a turn) and "DressUp" puts the item on; on "OK"
// "DressUp" confirms the outfit (state 5). The highlighted item spins as a small
// model before the camera, coloured live, and the opinion board beside it shows
// the villagers' opinions of the outfit being tried.
//
// Colours are not tints: every cloth texture exists in eight colour variants
// (words "f" .. "e") and the working texture (word "n") that the models draw with
// is rewritten as a blend of two neighbouring variants.
//
// Textures, sounds and the dressed Luna belong to others; the icon models, the
// indicators, the board and the texture tables are the wardrobe's. Main thread only.
#pragma once
#include <vector>

#include "minigames/dressing/COpinionBoard.h"
#include "minigames/dressing/CWardrobeIndicators.h"
#include "platform/d3d/PlatMath.h"

class CDressedLuna;
class CDressingCloth;
class CFreeFlightCamera;
class CLightPair;
class CSoundRes;
class CTexture;
struct CDressingNPC;

class CWardrobeGUI {
 public:
  static constexpr int GROUPS = 4;
  static constexpr int STYLES = 4;
  static constexpr int WORDS = 9;
  enum { STATE_OK = 4, STATE_CONFIRMED = 5 };
  enum { KIND_WORN = 0, KIND_ICON = 1 };
  // The most textures of one kind an item may have; larger counts in the file are cut.
  static constexpr int MAX_TEXTURES = 16;
  static const char* const GROUP_NAMES[GROUPS];
  static const char* const COLOUR_WORDS[WORDS];
  // The wheel's segment colours by style, 0..128.
  static const int PALETTE[STYLES][8][4];

  CWardrobeGUI();
  ~CWardrobeGUI();
  CWardrobeGUI(const CWardrobeGUI&) = delete;
  CWardrobeGUI& operator=(const CWardrobeGUI&) = delete;

  // The villager records and their tastes; sets up the opinion board.
  void SetNPCs(const CDressingNPC* npcs, const COpinionTable* opinions);
  void SetLuna(CDressedLuna* luna) { m_pLuna = luna; }
  // The camera's position and orientation are copied at once.
  void SetCamera(CFreeFlightCamera* camera);
  // The dressed Luna's worn records, for the wardrobe and the board.
  void SetOutfit(const SOutfitRecord* worn);
  // The icon models take the matrix, the lights and the icon position, unturned.
  void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights);
  int GetState() const { return m_iState; }
  void Update(float frameDelta);
  void Render();
  // Rewrites the working textures of the worn clothes (`worn`) or of the icons:
  // with `allGroups` the four records of the dressing record, else the current
  // group's highlighted style with the wheel's sector and the blend in the dressed
  // Luna's catalogue record of that item.
  void ApplyColours(bool worn, bool allGroups);
  // One item's textures of a kind: word 0 from words k + 1 and k + 2 (9 is 1) at
  // `blend`. A sector outside 0..7 wraps into it. Icon textures that already hold
  // that colour are left as they are.
  void ApplyItemColours(int kind, int group, int style, int sector, float blend);

  void LoadTextureCounts();
  void LoadTextures();

  int GetPosition() const { return m_iPosition; }
  int GetGroup() const { return m_iGroup; }
  int GetStyle(int group) const { return m_aiStyle[group]; }
  int GetSector() const { return m_iSector; }
  float GetBlend() const { return m_fBlend; }
  float GetWheelAngle() const { return m_fWheelAngle; }
  float GetWheelValue() const { return m_fWheelValue; }
  bool IsUpActive() const { return m_bUpActive; }
  bool IsDownActive() const { return m_bDownActive; }
  int GetTextureCount(int group, int style, int kind) const { return m_aiTextureCount[group][style][kind]; }
  // Texture i of an item's kind and colour word; null when it has none.
  CTexture* GetTexture(int kind, int group, int style, int word, int i) const;
  CDressingCloth* GetIcon(int group, int style) const { return m_apIcon[group * STYLES + style]; }
  const COpinionBoard& GetBoard() const { return m_Board; }
  const CTextureColorIndicator* GetColourIndicator() const { return m_pColourIndicator; }
  const CRotatingIndicator* GetRotating(int i) const { return m_pRotating[i]; }
  const QVec3& GetIconPosition() const { return m_vIconPos; }

 private:
  void UpdateGroupPosition();
  void StepStyle(int direction);
  void UpdateColourWheel(bool* dragging);
  void UpdateIcons();
  void Play(CSoundRes* sound);
  CTexture* PanelHeader() const;

  int m_iState = 0;
  QVec3 m_vPanelPos{521, 112, 0};
  float m_fPanelWidth = 946, m_fPanelHeight = 954;
  QVec3 m_vArrowUpPos{899, 356, 0}, m_vArrowDownPos{906, 810, 0};
  float m_fArrowUpWidth = 171, m_fArrowUpHeight = 83, m_fArrowDownWidth = 167, m_fArrowDownHeight = 83;
  QVec3 m_vCameraPos{0, 0, 0};
  QMatrix m_mCamera;
  QVec3 m_vIconPos{30, 90, 35};
  QMatrix m_mIconRotation;
  float m_fSpinAngle = 0, m_fSpinSpeed = 0.1f;
  CFreeFlightCamera* m_pCamera = nullptr;
  CLightPair* m_pLights = nullptr;
  CDressedLuna* m_pLuna = nullptr;
  int m_iPosition = 0;
  int m_iGroup = 0;
  int m_aiStyle[GROUPS] = {};
  bool m_bUpActive = false, m_bDownActive = false;
  int m_iSector = 0;
  float m_fBlend = 0;
  const CDressingNPC* m_pNPCs = nullptr;
  COpinionBoard m_Board;
  const SOutfitRecord* m_pOutfit = nullptr;
  CRotatingIndicator* m_pRotating[2] = {};
  CTextureColorIndicator* m_pColourIndicator = nullptr;
  float m_fWheelAngle = 0;
  // The wheel's turns as dragged; its fractional part gives the angle.
  float m_fWheelValue = 0;
  CTexture* m_pHeaders[5] = {};  // "top_top", "top_bottom", "top_shoes", "top_acc", "top_ok" by position
  CTexture* m_pBackground = nullptr;
  CTexture* m_pArrowUp = nullptr;
  CTexture* m_pArrowUpActive = nullptr;
  CTexture* m_pArrowDown = nullptr;
  CTexture* m_pArrowDownActive = nullptr;
  CTexture* m_pColourWheel = nullptr;
  CTexture* m_pArrowColour = nullptr;
  CSoundRes* m_pSwitchGroup = nullptr;
  CSoundRes* m_pSwitchItem = nullptr;
  CSoundRes* m_pWear = nullptr;
  CSoundRes* m_pOK = nullptr;
  CDressingCloth* m_apIcon[GROUPS * STYLES] = {};
  // The colour each item's icon textures were last rewritten with.
  struct SAppliedColour {
    bool valid = false;
    int sector = 0;
    float blend = 0;
  };
  SAppliedColour m_aIconColour[GROUPS][STYLES];
  int m_aiTextureCount[GROUPS][STYLES][2] = {};
  // By kind, group, style and colour word.
  std::vector<CTexture*> m_aTextures[2][GROUPS][STYLES][WORDS];
};
