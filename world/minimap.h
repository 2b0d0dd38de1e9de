// The minimap: a square map picture over the game view with icons that follow
// moving things, and the named map marks the story switches on and off.
// CMiniMap is drawn in the top right corner with the marks (the world mode);
// CCenteredMiniMap at the top centre without them (the rowing race). The marks live
// in one global list read from "World\Levels\Marks.blv"; their state bits travel in
// the save slot (25 entries of {ID[128], int32}). Holding the "Common" "Zoom" key
// grows the map. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/CFader.h"
#include "platform/d3d/PlatMath.h"

class CSaveSlot;
class CScreenRect;
class CSoundRes;
class CTexture;

class CMiniMapIcon {
 public:
  static constexpr int NAME_SIZE = 128;
  CMiniMapIcon(CTexture* texture, float size, const float* position, const QMatrix* matrix, const char* name,
               bool blink);

  // Runs the blink time down by `step`; true when the period restarted.
  bool Advance(float step);
  // A blinking icon shows during the first half of each period.
  bool IsVisible() const { return !m_bBlink || !(m_fTimeLeft < m_fPeriod * 0.5f); }
  void RestartBlink() { m_fTimeLeft = m_fPeriod; }
  // Heading of the tracked matrix's forward row, +pi/2; the last angle when that
  // row has no horizontal part.
  float GetAngle();

  CTexture* m_pTexture;
  float m_fSize;
  const float* m_pPosition;
  const QMatrix* m_pMatrix;
  char m_szName[NAME_SIZE];
  bool m_bBlink;
  float m_fPeriod = 1.0f;
  float m_fTimeLeft = 1.0f;
  float m_fLastAngle = 1.5707964f;
};

class CMiniMapMark {
 public:
  static constexpr int ID_SIZE = 128;
  CMiniMapMark(const QVec3& position, const char* id, int sector);

  // Makes the two icons (size 0.0625, blinking, named after the ID).
  void MakeIcons(CTexture* first, CTexture* second);
  void DeleteIcons();
  // The icon shown now by the state bits (none for state 0 or a hidden phase).
  CMiniMapIcon* GetShownIcon() const;
  // One update of the blinking by state.
  void Advance(float step);

  QVec3 m_position;
  QMatrix m_matrix;
  char m_szID[ID_SIZE];
  int m_iState = 0;
  std::unique_ptr<CMiniMapIcon> m_pFirst;
  std::unique_ptr<CMiniMapIcon> m_pSecond;
  bool m_bSecondNext = false;  // which icon shows next while both are on
  int m_iSector;
};

class CMiniMapMarkList {
 public:
  static constexpr int MAX_MARKS = 25;

  // Reads the "mark" dummies of a level file (at most 25, newest first) and applies
  // the live slot's saved states. The result is the level loader's.
  bool Load(const char* fileName);
  bool Load(const char* fileName, const CSaveSlot& slot);
  // Icons deleted, Save into the live slot, marks deleted.
  void Unload();
  // IDs and states in list order; when fewer than 25, the next entry's state is 0.
  void Save(CSaveSlot& slot) const;
  void Save() const;

  // ORs the bits into the mark of that ID unless its sector is locked; every mark
  // restarts its blink with the first icon next.
  void SetMark(const char* id, int bits);
  void ClearMark(const char* id, int bits);
  void ClearAll(int bits);

  void MakeIcons(CTexture* first, CTexture* second);
  bool AreIconsMade() const { return m_bIconsMade; }
  void Advance(float step);

  int GetCount() const { return static_cast<int>(m_marks.size()); }
  // Newest first.
  CMiniMapMark* Get(int index) const { return m_marks[static_cast<size_t>(index)].get(); }
  CMiniMapMark* Find(const char* id) const;

 private:
  std::vector<std::unique_ptr<CMiniMapMark>> m_marks;
  bool m_bIconsMade = false;
};

// The one global list, created empty on first use.
CMiniMapMarkList* GetMiniMapMarks();

class CMiniMap {
 public:
  static constexpr float MAX_SCALE = 0.7f;
  static constexpr float MIN_SCALE = 0.3f;
  static constexpr int MAX_ALPHA = 100;
  static constexpr int MIN_ALPHA = 75;

  // Fatal "Could not find texture %s for minimap" for a missing picture. Loads the
  // marks file into the global list and makes the marks' icons once.
  CMiniMap(const char* picture, float worldSize) : CMiniMap(picture, worldSize, true) {}
  virtual ~CMiniMap();
  CMiniMap(const CMiniMap&) = delete;
  CMiniMap& operator=(const CMiniMap&) = delete;

  // Zoom by the "Zoom" key, fade and blinking.
  void Update(float dt);
  virtual void Render();
  void Show() { m_fader.FadeIn(); }
  void Hide() { m_fader.FadeOut(); }
  void SetTexture(CTexture* texture) { m_pTexture = texture; }
  // The game's current minimap (the one of the mode being played); a map being
  // destroyed stops being current, so the pointer never dangles.
  void MakeCurrent() { s_pCurrent = this; }
  static CMiniMap* GetCurrent() { return s_pCurrent; }

  // Adds an icon at the head of the list; 0 when one of that name exists.
  CMiniMapIcon* AddIcon(CTexture* texture, float size, const float* position, const QMatrix* matrix,
                        const char* name, bool blink);
  // Fatal "Could not find texture %s for minimap object" for a missing texture.
  CMiniMapIcon* AddIconByName(const char* textureName, float size, const float* position, const QMatrix* matrix,
                              const char* name, bool blink);
  void RemoveIcon(const char* name);

  float GetScale() const { return m_fScale; }
  int GetAlpha() const { return m_iAlpha; }
  float GetZoom() const { return m_fZoom; }
  float GetWorldSize() const { return m_fWorldSize; }
  const CFader& GetFader() const { return m_fader; }
  CFader& GetFader() { return m_fader; }
  void SetOffsetX(float offset) { m_fOffsetX = offset; }
  int GetIconCount() const { return static_cast<int>(m_icons.size()); }
  CMiniMapIcon* GetIcon(int index) const { return m_icons[static_cast<size_t>(index)].get(); }
  CTexture* GetTexture() const { return m_pTexture; }

  // The map's rectangle and one icon's rectangle in it (no device needed).
  virtual void GetMapRect(CScreenRect* rect) const;
  void GetIconRect(const CScreenRect& map, const CMiniMapIcon& icon, CScreenRect* rect) const;

 protected:
  // `markIcons`: the marks get their icons (the top-right map, which draws them).
  CMiniMap(const char* picture, float worldSize, bool markIcons);
  void DrawIcon(const CScreenRect& map, CMiniMapIcon& icon, int alpha);

  static inline CMiniMap* s_pCurrent = nullptr;

  CTexture* m_pTexture = nullptr;
  float m_fScale = MIN_SCALE;
  int m_iAlpha = 50;
  float m_fZoom = 0.0f;
  std::vector<std::unique_ptr<CMiniMapIcon>> m_icons;  // newest first
  float m_fWorldSize;
  float m_fOffsetX = 0.0f;
  CFader m_fader{0.2f};
  CSoundRes* m_pZoomSound = nullptr;
  CSoundRes* m_pShrinkSound = nullptr;
};

class CCenteredMiniMap : public CMiniMap {
 public:
  // Loads the marks like the top-right map but makes no icons for them.
  CCenteredMiniMap(const char* picture, float worldSize) : CMiniMap(picture, worldSize, false) {}
  // The map and its icons at the top centre; no marks.
  void Render() override;
  void GetMapRect(CScreenRect* rect) const override;
};
