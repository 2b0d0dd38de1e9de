// CGameOverScreen: the arena battle's end screen after a lost fight: the final
// screen with the choice set "finalbattle" (the darkened picture and the choices)
// and the "game_over" picture across the upper part of the screen. The combat
// mode activates it and reads the choice. Main thread only.
#pragma once
#include "Common/Render/Primitives/ScreenRect.h"
#include "game/CFinalScreen.h"

class CTexture;

class CGameOverScreen : public CFinalScreen {
 public:
  // Inactive; the picture is the Texture resource "game_over" (none: the screen
  // draws without it). A missing choice set is fatal as for every final screen.
  CGameOverScreen();
  ~CGameOverScreen() override;

  // While active: the final screen, then the picture over it.
  void Render() override;

  CTexture* GetPicture() const { return m_pPicture; }
  const CScreenRect& GetPictureRect() const { return m_PictureRect; }

 private:
  CTexture* m_pPicture = nullptr;
  CScreenRect m_PictureRect;
};
