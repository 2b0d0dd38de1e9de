// ICombatPages: what the two support helpers ask of the battle interface's action
// menus. Each side has a current support page (0 none, 1 main, 2 buffs, 3 debuffs,
// 4 potions); the helpers read it, ask whether one of Luna's leaves is present and
// request page changes. The battle interface implements it. Main thread only.
#pragma once

class ICombatPages {
 public:
  enum { PAGE_NONE = 0, PAGE_MAIN = 1, PAGE_BUFFS = 2, PAGE_DEBUFFS = 3, PAGE_POTIONS = 4 };

  virtual ~ICombatPages() = default;

  virtual int GetLunaPage() const = 0;
  virtual int GetMattPage() const = 0;
  // Whether leaf 0..3 of Luna's page 1..4 is present.
  virtual bool IsLunaLeafPresent(int page, int leaf) const = 0;
  virtual void OpenLunaMainPage() = 0;
  virtual void OpenLunaBuffPage() = 0;
  virtual void OpenLunaDebuffPage() = 0;
  virtual void OpenLunaPotionPage() = 0;
  virtual void OpenMattMainPage() = 0;
  virtual void OpenMattDebuffPage() = 0;
  virtual void OpenMattPotionPage() = 0;
};
