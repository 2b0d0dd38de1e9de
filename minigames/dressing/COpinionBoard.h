// The opinion board of the dressing game: a column of the twelve villagers'
// portraits down the right edge of the screen, gliding along a path read from
// "DressingLuna\spline.spl". Each portrait carries a gauge that fills clockwise
// and turns from orange to green with the villager's opinion of the outfit being
// tried, two turning star layers lit only inside the filled part, a gloss, the
// villager's name and up to four service icons that light up once the opinion
// reaches the villager's threshold for them.
//
// Layout units: 1270 = the screen height, measured from the top-left corner.
// Textures are looked up by name in the Texture group and not owned. Main thread only.
#pragma once
#include "Common/Render/Primitives/ScreenRect.h"
#include "Sparvelle/CSpline.h"
#include "minigames/dressing/COpinionTable.h"

class CTexture;
struct CDressingNPC;

// The gauge of one portrait: a fan round the portrait's centre, clockwise on screen
// from the middle of the right edge, one segment per eighth of the value.
class COpinionGauge {
 public:
  struct SPoint {
    float x, y, u, v;
  };
  static constexpr int START_COLOUR[4] = {255, 150, 0, 128};
  static constexpr int END_COLOUR[4] = {0, 255, 36, 128};

  void SetTexture(CTexture* texture);
  // The fan for the rectangle, in the 2D virtual screen.
  void SetRect(const CScreenRect& rect);
  // Value clamped to 0..1. With `mask` only destination alpha is written: cleared
  // over the area a layer turned about the rectangle's centre can cover, then the
  // fan's coverage.
  void Render(float value, bool mask);
  // The partial point for a value: between boundary points n and n + 1 at the
  // fraction tan(f pi/4) of the edge, n the whole segments.
  SPoint GetPartialPoint(float value) const;
  const SPoint& GetCentre() const { return m_Centre; }
  const SPoint& GetBoundary(int i) const { return m_aBoundary[i]; }
  const int* GetColour() const { return m_aiColour; }
  bool IsUsable() const { return m_bUsable; }

 private:
  CTexture* m_pTexture = nullptr;
  bool m_bUsable = false;
  int m_aiColour[4] = {255, 150, 0, 128};
  CScreenRect m_Rect;
  SPoint m_Centre{0, 0, 0.5f, 0.5f};
  SPoint m_aBoundary[8] = {};
};

// One villager on the board.
class COpinionBoardEntry {
 public:
  static constexpr float SIZE = 193;

  struct SSetup {
    CTexture* portrait = nullptr;
    CTexture* opinion = nullptr;
    CTexture* stars = nullptr;
    CTexture* blick = nullptr;
    CTexture* gameIcon = nullptr;
    float gameMood = 2, tradeMood = 2, learnMood = 2, questMood = 2;
    const char* name = "";
  };

  // Stays not set up (draws nothing) when the portrait, "opinion", "stars" or
  // "blick" is missing.
  void Setup(const SSetup& setup);
  void SetOpinion(float value);
  // Layout position; the rectangle is (x, y) x scale, 193 x 193 units.
  void SetPosition(float x, float y, float scale);
  // Turns the star layers.
  void Update(float frameDelta);
  void Render();

  // The icons shown, in drawing order (0 trade, 1 learn, 2 quest, 3 mini-game),
  // with the centre of each in the virtual screen and whether it is lit.
  struct SIcon {
    int kind;
    float x, y;
    bool lit;
  };
  int GetIcons(SIcon (&icons)[4]) const;

  bool IsSetUp() const { return m_bSetUp; }
  float GetOpinion() const { return m_fOpinion; }
  float GetX() const { return m_fX; }
  float GetY() const { return m_fY; }
  const CScreenRect& GetRect() const { return m_Rect; }
  int GetNameRow() const { return m_iNameRow; }
  int GetIconCount() const { return m_iIconCount; }
  float GetStarAngle(int layer) const { return layer == 0 ? m_fStarAngleA : m_fStarAngleB; }

 private:
  float m_fOpinion = 0.5f;
  bool m_bSetUp = false;
  CScreenRect m_Rect;
  float m_fX = 0, m_fY = 0, m_fWidth = SIZE, m_fHeight = SIZE;
  float m_fStarAngleA = 0, m_fStarAngleB = 0;
  float m_fStarRateA = -1.5707963f, m_fStarRateB = 1.5707963f;
  CTexture* m_pPortrait = nullptr;
  CTexture* m_pOpinionTex = nullptr;
  CTexture* m_pStarTex = nullptr;
  CTexture* m_pBlick = nullptr;
  float m_afIconDir[4][2] = {};
  int m_iIconCount = 0;
  CTexture* m_pGameIcon = nullptr;
  float m_fGameMood = 2, m_fTradeMood = 2, m_fLearnMood = 2, m_fQuestMood = 2;
  CTexture* m_pNames = nullptr;
  int m_iNameRow = -1;
  float m_NameUV[4] = {0, 0, 1, 1};
  COpinionGauge m_Gauge;
};

// The shared icons "trade", "learn" and "quest" of every entry.
void SetBoardIcons(CTexture* trade, CTexture* learn, CTexture* quest);

class COpinionBoard {
 public:
  static constexpr int SLOTS = 12;
  static const float SLOT_T[SLOTS];
  static constexpr float SCROLL_TIME = 0.5f;

  COpinionBoard();
  COpinionBoard(const COpinionBoard&) = delete;
  COpinionBoard& operator=(const COpinionBoard&) = delete;

  // Loads and lays out everything; nothing without records, and the board stays
  // unloaded when "opinion", "blick", "stars" or "shade" is missing.
  void Setup(const CDressingNPC* npcs, const COpinionTable* opinions);
  // The worn records whose opinions are shown.
  void SetOutfit(const SOutfitRecord* outfit) { m_pOutfit = outfit; }
  // Previews the worn outfit with the given item in place of its group's (unless
  // at "OK"), then advances the scroll.
  void Update(float frameDelta, int group, int style, int sector, float blend, bool atOK);
  // False (nothing happens) while a scroll runs.
  bool ScrollUp();
  bool ScrollDown();
  void Render();

  bool IsLoaded() const { return m_bLoaded; }
  bool IsScrolling() const { return m_bScrolling; }
  int GetSlot(int npc) const { return m_aiSlot[npc]; }
  float GetT(int npc) const { return m_afT[npc]; }
  const COpinionBoardEntry& GetEntry(int npc) const { return m_aEntry[npc]; }
  const CScreenRect& GetShadeRect() const { return m_ShadeRect; }

 private:
  void SetSlotTarget(int npc);
  void Place(int npc);

  bool m_bLoaded = false;
  bool m_bScrolling = false;
  float m_fScrollTime = SCROLL_TIME;
  float m_fScrollElapsed = 0;
  int m_aiSlot[SLOTS] = {};
  CTexture* m_pShade = nullptr;
  CScreenRect m_ShadeRect;
  float m_fScale = 1.0f / 635;
  CSpline m_Spline;
  float m_afT[SLOTS] = {}, m_afStartT[SLOTS] = {}, m_afTargetT[SLOTS] = {};
  COpinionBoardEntry m_aEntry[SLOTS];
  const CDressingNPC* m_pNPCs = nullptr;
  const COpinionTable* m_pOpinions = nullptr;
  const SOutfitRecord* m_pOutfit = nullptr;
};
