// The options page of the main menu: sound and music volume (bars of ten cells),
// the screen aspect (on is 4:3, off 16:9) and "apply". Changes take effect at
// once; "apply" keeps them in the save data's settings and on disk, Escape or the
// right mouse button undoes every change since the page was opened. Main thread only.
#pragma once
#include "game/CMenuItem.h"

// The sound and music volumes in force, 0..1 (0.9 at start).
extern float g_fSoundVolume;
extern float g_fMusicVolume;

// An on/off picture beside the entry.
class CSwitchItem : public CMenuItem {
 public:
  // The entry element with its "Switch" child (UVOn, UVOff, PosX, PosY); a missing
  // child is fatal, naming the menu file and the entry.
  CSwitchItem(const CXMLTag* element, bool state);

  bool Render(CMyFont* font) override;

  bool GetState() const { return m_bState; }
  void SetState(bool state) { m_bState = state; }

  CScreenRect m_SwitchRect;
  float m_afOn[4] = {0, 0, 1, 1};
  float m_afOff[4] = {0, 0, 1, 1};

 private:
  bool m_bState;
};

// A bar of `maximum` equal cells, left to right; the first `level` are filled.
class CVolumeItem : public CMenuItem {
 public:
  // The entry element with its "Volume" child (UV, PosX, PosY); a missing child is
  // fatal, naming the menu file and the entry.
  CVolumeItem(const CXMLTag* element, int maximum, int level);

  bool Render(CMyFont* font) override;
  // The level of the mouse's x position over the bar: the first cell gives 1, left
  // of the bar 0, right of it the maximum. A bar without width gives 0.
  void SetLevelFromMouse();

  int GetLevel() const { return m_iLevel; }
  void SetLevel(int level) { m_iLevel = level; }
  int GetMaximum() const { return m_iMaximum; }

  CScreenRect m_Bar;

 private:
  int m_iMaximum;
  int m_iLevel;
};

class CSubMenuOptions : public CBetterSubMenu {
 public:
  // Entries "sound", "music", "aspect" and "apply" of the page element, all
  // required; they start from the save data's settings, which the engine gets.
  CSubMenuOptions(CMenuSound* sounds, const CXMLTag* element);

  int Update(const CFrameTime* frame) override;
  void Render(CMyFont* font) override;
  int OnAccept() override;
  int OnBack() override { return 0; }
  int GetHintType() override { return 4; }

  // The entries' values become the ones Back returns to.
  void TakeSnapshot();
  // The entries back to the snapshot, given to the engine.
  void RestoreSnapshot();
  // Volumes into the globals and the sound manager; the aspect into the display.
  void ApplyToEngine();
  // The snapshot into the save data's settings.
  void StoreSettings();

  CVolumeItem* GetSound() const { return m_pSound; }
  CVolumeItem* GetMusic() const { return m_pMusic; }
  CSwitchItem* GetAspect() const { return m_pAspect; }
  CMenuItem* GetApply() const { return m_pApply; }
  void GetSnapshot(int* sound, int* music, bool* aspect) const;

 private:
  CVolumeItem* m_pSound = nullptr;
  CVolumeItem* m_pMusic = nullptr;
  CSwitchItem* m_pAspect = nullptr;
  CMenuItem* m_pApply = nullptr;
  int m_iSnapSound = 0;
  int m_iSnapMusic = 0;
  bool m_bSnapAspect = true;
};
