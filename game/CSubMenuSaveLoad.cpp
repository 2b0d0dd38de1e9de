// The load and save pages, their message boxes and the save menu of Luna's home.
#include "game/CSubMenuSaveLoad.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "game/MousePointer.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

// Draws five save slots as clouds and turns Select or a left click into loading or storing one
// through CGameData. Each page tests those inputs itself in OnAccept and returns -1 to stay open
// or another number to leave. While a message box is open it takes over the input: its Update
// reads the keys and must run before its Render, which draws nothing otherwise. The pages set the
// flag below before drawing their slots, because the slots read it. CSaveMenuWrapper drives the
// save page on its own and closes on the first result other than -1.
bool g_bSaveMessageOpen = false;

namespace {
constexpr float kTwoPi = 6.28318531f;
constexpr int kLeftButton = 1;

struct SCloud {
  const char* texture;
  float x, y, w, h;
};
// Indexed by slot, so the order here is the order on screen. x is measured from the screen's
// centre line, y from the top. Neighbouring rectangles overlap: slot 0 ends at 0.289 + 0.410 =
// 0.699 while slot 1 begins at 0.586, so a point between the two lies in both.
const SCloud kClouds[CGameData::SLOT_COUNT] = {{"Cloud5", -1.2074075f, 0.2890625f, 2.5407410f, 0.4101562f},
                                               {"Cloud4", -1.1703705f, 0.5859375f, 2.4962964f, 0.3359375f},
                                               {"Cloud3", -1.2444445f, 0.8632812f, 2.5777779f, 0.3320312f},
                                               {"Cloud2", -1.2000000f, 1.1132812f, 2.4481483f, 0.3593750f},
                                               {"Cloud1", -1.2222223f, 1.3750000f, 2.4777780f, 0.3437500f}};

const char* const kBoxTextures[4] = {"Box_SaveSuccesful", "Box_SaveFailed", "Box_LoadFailed", "Box_Overwritesave"};
const char* const kButtonIds[CSaveLoadMessage::BUTTON_COUNT] = {"ButtonOk", "ButtonRetry", "ButtonCancel",
                                                                "ButtonYes", "ButtonNo"};

// The slot must be 0 to SLOT_COUNT - 1; it indexes the table unchecked.
CScreenRect CloudRect(int slot) {
  CScreenRect rect;
  rect.m_fAnchorX = 0.5f;
  rect.m_fOffsetX = kClouds[slot].x;
  rect.m_fOffsetY = kClouds[slot].y;
  rect.m_fWidth = kClouds[slot].w;
  rect.m_fHeight = kClouds[slot].h;
  return rect;
}

bool KeyPressed(CKeyAction* key) { return key && key->IsPressed(); }

void DrawFullScreen(CTexture* texture) {
  CScreenRect full;
  full.m_fSizeAnchorX = 1;
  full.m_fSizeAnchorY = 1;
  DrawScreenRect(texture, full, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
}

// The modes a save can be made in.
bool IsSavedModeName(const char* name) { return std::strcmp(name, "World") == 0 || std::strcmp(name, "LunaHome") == 0; }
}  // namespace

// The path is built anew on each call, so whatever is created after a change of language reads the
// file of the new one.
std::string GetMenuFilePath() {
  return std::string("MainMenu\\Config\\menuitems") + CGameData::GetInstance()->GetLanguageSuffix() + ".xml";
}

// ---- CLoadItem

CLoadItem::CLoadItem(int slot)
    : CMenuItem(kClouds[slot].texture, kClouds[slot].texture, "load", CloudRect(slot), 0, 0, 1, 1), m_iSlot(slot) {
  // The phrase is copied into the item's own buffer and cut to 63 characters.
  const char* empty = CPhraseManager::GetInstance()->GetPhrase("empty");
  std::snprintf(m_szEmpty, sizeof m_szEmpty, "%s", empty);
  m_Drawn = m_Layout.rect;
}

// Asked again for each draw, so a slot shows its new description right after a save without
// rebuilding the items.
const char* CLoadItem::GetText() const {
  const char* description = CGameData::GetInstance()->GetSlotDescription(m_iSlot);
  return description ? description : m_szEmpty;
}

// Fades the slot in and out and moves its text on a small circle. Alpha stays within 0.5 and 1 and
// crosses that span in 0.25 s; strength needs a full second from 0 to 1, so the circle widens
// slowly after the fade is done.
void CLoadItem::Update(const CFrameTime* frame) {
  const float dt = frame ? frame->dt : 0.0f;
  if (IsSelected()) {
    m_fStrength += dt;
    m_fAlpha += 2 * dt;
  } else {
    m_fStrength -= dt;
    m_fAlpha -= 2 * dt;
  }
  // The phase also runs while the slot is not selected; a strength of 0 then keeps the offset at
  // zero.
  m_fWobble += dt;
  if (m_fWobble > WOBBLE_PERIOD)
    m_fWobble -= WOBBLE_PERIOD;
  m_fStrength = std::clamp(m_fStrength, 0.0f, 1.0f);
  m_fAlpha = std::clamp(m_fAlpha, 0.5f, 1.0f);
  // One turn takes 3 s. At 0.75 s the angle is a quarter turn, and full strength moves the text by
  // 3 / 240 = 0.0125 in y and practically nothing in x.
  const float angle = kTwoPi * m_fWobble / WOBBLE_PERIOD;
  m_Drawn = m_Layout.rect;
  m_Drawn.m_fOffsetX += std::cos(angle) * m_fStrength * WOBBLE_RADIUS / 240.0f;
  m_Drawn.m_fOffsetY += std::sin(angle) * m_fStrength * WOBBLE_RADIUS / 240.0f;
}

bool CLoadItem::Render(CMyFont* font) {
  const int alpha = static_cast<int>(m_fAlpha * 128.0f);
  // The cloud is drawn at its fixed place; only the text follows m_Drawn.
  DrawScreenRect(GetMainTexture(), m_Layout.rect, 127, 127, 127, alpha, m_Layout.u, m_Layout.v, m_Layout.du,
                 m_Layout.dv, true, true);
  if (font) {
    font->SetSize(18.0f);
    font->m_iAlignH = 1;
    font->m_iAlignV = 1;
    // Only the wobble's shift is added to the fixed column 2048, so the texts of all slots share
    // one column although the clouds begin at different x.
    font->m_fPenX = 2048.0f + (m_Drawn.GetLeft2D() - m_Layout.rect.GetLeft2D());
    font->m_fPenY = m_Drawn.GetTop2D() + m_Drawn.GetHeight2D() * 0.5f;
    // Text is twice as opaque as the cloud: an unselected slot has 64 and 128, a selected one 128
    // and 256, which is capped at 255.
    font->SetColor(48, 20, 116, std::min(2 * alpha, 255));
    font->Printf("%s", GetText());
  }
  // The hit test uses the fixed rectangle, so the wobble cannot carry a slot away from a resting
  // pointer.
  const bool hover = IsPointInScreenRect(g_MousePos.x, g_MousePos.y, m_Layout.rect) && !g_bSaveMessageOpen;
  SetHovered(hover);
  return hover;
}

// ---- CSubMenuSaveLoad

CSubMenuSaveLoad::CSubMenuSaveLoad(CMenuSound* sounds, const CXMLTag* element) : CBetterSubMenu(element, sounds) {
  m_pBackground = FindMenuTexture("loadback");
  m_pBackgroundWide = FindMenuTexture("loadback_w");
  for (int slot = 0; slot < CGameData::SLOT_COUNT; ++slot)
    m_Items.PushFront(new CLoadItem(slot));
  // The list runs from slot 4 to slot 0; slot 0 comes selected.
  Node* last = m_Items.GetNext(nullptr);
  // Walks to the tail, which is slot 0 because every item was pushed to the front.
  while (last && last->next)
    last = last->next;
  if (last)
    last->item->Select();
}

// The cast relies on the list holding nothing but CLoadItem objects, so no other kind of item may
// be added to these pages.
CLoadItem* CSubMenuSaveLoad::GetSelectedSlot() const {
  Node* selected = GetSelected();
  return selected ? static_cast<CLoadItem*>(selected->item) : nullptr;
}

// The list runs against the screen order, so Down takes the previous node: from slot 0 at the tail
// it leads to slot 1, the cloud below.
void CSubMenuSaveLoad::Navigate() {
  if (KeyPressed(g_KeysMenu.Down))
    SelectPrevious();
  else if (KeyPressed(g_KeysMenu.Up))
    SelectNext();
}

void CSubMenuSaveLoad::DrawHeader() {
  DrawScreenRect(m_pHeaderTexture, m_Header.rect, 127, 127, 127, 127, m_Header.u, m_Header.v, m_Header.du,
                 m_Header.dv, true, false);
}

// The font's batch is emptied before the items print into it and drawn after them, so the texts
// lie over all the clouds, even where these overlap.
void CSubMenuSaveLoad::Render(CMyFont* font) {
  DrawFullScreen(m_pBackground);
  DrawHeader();
  if (font)
    font->ResetBatch();
  CSubMenu::Render(font);
  if (font)
    font->Render(false);
  DrawExtra();
}

// ---- CSubMenuLoad

CSubMenuLoad::CSubMenuLoad(CMenuSound* sounds, const CXMLTag* element) : CSubMenuSaveLoad(sounds, element) {
  m_pLoadFailed = new CSaveLoadMessage(2);
  // A new box opens itself in its constructor, so it has to be closed until a load fails.
  m_pLoadFailed->SetActive(false);
}

CSubMenuLoad::~CSubMenuLoad() { delete m_pLoadFailed; }

bool CSubMenuLoad::IsMessageOpen() const { return m_pLoadFailed && m_pLoadFailed->IsActive(); }

// The slot selection stays put under an open box, so Retry acts on the slot that failed.
void CSubMenuLoad::Navigate() {
  if (!IsMessageOpen())
    CSubMenuSaveLoad::Navigate();
}

// Leaves the page even with the box open, and closes it so that the page does not come back with
// an old message.
int CSubMenuLoad::OnBack() {
  m_pLoadFailed->SetActive(false);
  return 2;
}

// Has to run every frame and not just on a press, since it also advances the open box. Retry
// closes the box and falls through to the load below, which opens it again if the mode name is
// still not accepted.
int CSubMenuLoad::OnAccept() {
  if (IsMessageOpen()) {
    const int answer = m_pLoadFailed->Update(GetFrameTime());
    if (answer == CSaveLoadMessage::BUTTON_RETRY || answer == CSaveLoadMessage::BUTTON_CANCEL)
      m_pLoadFailed->SetActive(false);
    if (answer != CSaveLoadMessage::BUTTON_RETRY)
      return -1;
  } else if (!(KeyPressed(g_KeysMenu.Select) || CKeyboard::IsPressed(kLeftButton))) {
    return -1;
  }
  CLoadItem* item = GetSelectedSlot();
  CGameData* data = CGameData::GetInstance();
  // An empty slot is passed over without a message.
  if (!item || !item->IsActive() || !data->GetSlotDescription(item->GetSlot()))
    return -1;
  // Only a mode a save can be made in is entered; the name is read with its
  // terminator forced, so a full field never runs on.
  const uint8_t* bytes = data->GetSlotBytes(item->GetSlot());
  char mode[CSaveSlot::MODE_NAME_SIZE + 1];
  ReadSaveText(bytes + CSaveSlot::OFS_MODE_NAME, CSaveSlot::MODE_NAME_SIZE, mode);
  if (!IsSavedModeName(mode)) {
    m_pLoadFailed->SetActive(true);
    return -1;
  }
  // The slot goes into the live slot first, because the restore works from there. Both come after
  // the check of the mode name, so a rejected slot leaves the running state untouched.
  data->LoadSlotIntoLive(item->GetSlot());
  data->RestoreState();
  // The page reports -2 only when the switch succeeded; otherwise it stays open.
  if (g_pGameLogic && g_pGameLogic->SwitchMode("MainMenu", mode))
    return -2;
  return -1;
}

void CSubMenuLoad::Render(CMyFont* font) {
  // Set before the base class draws the slots, so they ignore the mouse in this same frame.
  g_bSaveMessageOpen = IsMessageOpen();
  CSubMenuSaveLoad::Render(font);
  if (IsMessageOpen())
    m_pLoadFailed->Render();
}

// ---- CSaveLoadMessage

CSaveLoadMessage::CSaveLoadMessage(int kind) : m_iKind(kind) {
  const std::string file = GetMenuFilePath();
  CXMLDocument document;
  // If the file or a button's entry is missing, the button keeps its default rectangle and null
  // texture.
  if (document.LoadFile(file.c_str(), true)) {
    SetMenuFileName(file.c_str());
    const CXMLTag* misc = FindMenuElementById(document.GetTag("Menus"), "Misc");
    for (int i = 0; i < BUTTON_COUNT; ++i) {
      const CXMLTag* element = FindMenuElementById(misc, kButtonIds[i]);
      if (!element)
        continue;
      const CGuiLayout layout = ReadGuiLayout(element, 512.0f, 64.0f);
      m_aButtons[i].rect = layout.rect;
      m_aButtons[i].uv[0] = layout.u;
      m_aButtons[i].uv[1] = layout.v;
      m_aButtons[i].uv[2] = layout.du;
      m_aButtons[i].uv[3] = layout.dv;
      m_aButtons[i].texture = FindMenuTexture(element->GetString("MainTex", "Unknown"));
    }
  }
  // A kind outside 0 to 3 gets the first box picture instead of reading past the table.
  m_pBox = FindMenuTexture(kBoxTextures[kind >= 0 && kind < 4 ? kind : 0]);
  m_BoxRect.Init(73, 139, 487, 237);
  m_pMove = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "move");
  SetActive(true);
}

void CSaveLoadMessage::SetActive(bool on) {
  CActivator::SetActive(on);
  if (!on)
    return;
  // Keeps the box hidden until its first Update, so a box opened in the middle of a frame appears
  // one frame later.
  m_bDrawn = false;
  // The overwrite question starts on No, so pressing Select straight away does not replace a saved
  // game.
  m_iCurrent = m_iKind == 0 ? BUTTON_OK : m_iKind == 3 ? BUTTON_NO : BUTTON_RETRY;
}

bool CSaveLoadMessage::IsInSet(int button) const {
  switch (m_iKind) {
    case 0: return button == BUTTON_OK;
    case 3: return button == BUTTON_YES || button == BUTTON_NO;
    default: return button == BUTTON_RETRY || button == BUTTON_CANCEL;
  }
}

// Does nothing for the button that is already current, so the callers can repeat it each frame
// without repeating the sound.
void CSaveLoadMessage::SetCurrent(int button) {
  if (button == m_iCurrent)
    return;
  m_iCurrent = button;
  if (m_pMove)
    m_pMove->Play(1, 1.0f);
}

int CSaveLoadMessage::Update(float delta) {
  m_bDrawn = true;
  if (!IsActive())
    return -1;
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    // The current button's phase circles once a second. Another button's phase runs to the nearer
    // end, from 0.7 up to 1 or from 0.3 down to 0. Both ends give the same brightness in Render,
    // so the pulse dies away without a jump.
    float& phase = m_aButtons[i].phase;
    if (i == m_iCurrent) {
      phase += delta;
      phase -= std::floor(phase);
    } else {
      phase += phase > 0.5f ? delta : -delta;
      phase = std::clamp(phase, 0.0f, 1.0f);
    }
  }
  const bool left = KeyPressed(g_KeysMenu.Left), right = KeyPressed(g_KeysMenu.Right);
  if (m_iKind == 0)
    SetCurrent(BUTTON_OK);
  else if (left)
    SetCurrent(m_iKind == 3 ? BUTTON_YES : BUTTON_RETRY);
  else if (right)
    SetCurrent(m_iKind == 3 ? BUTTON_NO : BUTTON_CANCEL);
  // m_bHover comes from the last Render, so a click beside the buttons answers nothing, while
  // Select works wherever the pointer is.
  if (KeyPressed(g_KeysMenu.Select) || (m_bHover && CKeyboard::IsPressed(kLeftButton)))
    return m_iCurrent;
  return -1;
}

void CSaveLoadMessage::Render() {
  if (!m_bDrawn)
    return;
  // Each Render uses up one Update, so a box that is no longer updated disappears.
  m_bDrawn = false;
  DrawScreenRect(m_pBox, m_BoxRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  m_bHover = false;
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    if (!IsInSet(i))
      continue;
    const SButton& b = m_aButtons[i];
    // The sine starts a three-quarter turn in, at its lowest point: phase 0 or 1 gives alpha 64,
    // phase 0.5 gives 128.
    const int alpha = 64 + static_cast<int>(32.0f * (std::sin(kTwoPi * b.phase + 4.712389f) + 1.0f));
    DrawScreenRect(b.texture, b.rect, 128, 128, 128, alpha, b.uv[0], b.uv[1], b.uv[2], b.uv[3], true, true);
    if (!IsPointInScreenRect(g_MousePos.x, g_MousePos.y, b.rect))
      continue;
    m_bHover = true;
    // This repeats in each frame, so a pointer resting on a button wins over the arrow keys.
    if (m_iKind != 0)
      SetCurrent(i);
  }
}

// ---- CSubMenuSave

CSubMenuSave::CSubMenuSave(CMenuSound* sounds, const CXMLTag* element) : CSubMenuSaveLoad(sounds, element) {
  // The positions differ from the kinds: index 2 holds kind 3, the overwrite question. Kind 2
  // belongs to the load page.
  const int kinds[3] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    m_apMessages[i] = new CSaveLoadMessage(kinds[i]);
    m_apMessages[i]->SetActive(false);
  }
  m_pCursor = FindMenuTexture("Cursor");
}

CSubMenuSave::~CSubMenuSave() {
  // m_pMessage only points at one of these three, so it is not deleted itself.
  for (CSaveLoadMessage* message : m_apMessages)
    delete message;
}

void CSubMenuSave::Open(CSaveLoadMessage* message) {
  m_pMessage = message;
  message->SetActive(true);
}

void CSubMenuSave::Close() {
  if (m_pMessage)
    m_pMessage->SetActive(false);
  m_pMessage = nullptr;
}

void CSubMenuSave::Navigate() {
  if (!m_pMessage)
    CSubMenuSaveLoad::Navigate();
}

int CSubMenuSave::OnAccept() {
  if (!m_pMessage) {
    if (KeyPressed(g_KeysMenu.Select) || CKeyboard::IsPressed(kLeftButton))
      TrySave();
    return -1;
  }
  // Each answer closes the box before it acts. TrySave and DoSave may open the next box through
  // the same pointer, and closing afterwards would shut that one.
  switch (m_pMessage->Update(GetFrameTime())) {
    case CSaveLoadMessage::BUTTON_OK:
    case CSaveLoadMessage::BUTTON_CANCEL:
      Close();
      return 4;
    case CSaveLoadMessage::BUTTON_RETRY:
      Close();
      // Goes through TrySave again, so a slot that already held a game asks once more before it is
      // overwritten.
      TrySave();
      break;
    case CSaveLoadMessage::BUTTON_YES:
      Close();
      DoSave();
      break;
    case CSaveLoadMessage::BUTTON_NO:
      Close();
      break;
    default:
      break;
  }
  return -1;
}

void CSubMenuSave::TrySave() {
  CLoadItem* item = GetSelectedSlot();
  if (!item || !item->IsActive())
    return;
  if (!CGameData::GetInstance()->GetSlotDescription(item->GetSlot()))
    DoSave();
  else
    Open(m_apMessages[2]);
}

void CSubMenuSave::DoSave() {
  CLoadItem* item = GetSelectedSlot();
  if (!item)
    return;
  const int slot = item->GetSlot();
  CGameData* data = CGameData::GetInstance();
  // The slot's previous contents, put back when the save fails: the player's
  // earlier game there must survive a save that did not reach the disk.
  auto previous = std::make_unique<CSaveSlot>();
  std::memcpy(previous->Bytes(), data->GetSlotBytes(slot), CSaveSlot::SIZE);
  // The running game is captured into the live slot and copied from there to the chosen slot; only
  // then is the file written. The backup above has to be taken before the copy.
  data->CaptureState(CGameData::CAPTURE_ALL);
  data->StoreLiveSlot(slot);
  const int result = data->Save();
  if (result == 0) {
    Open(m_apMessages[0]);
  } else if (result == 1) {
    // Slots lie one after another behind OFS_SLOTS, so slot 2 begins two slot sizes after it.
    std::memcpy(data->GetSaveBuffer() + CGameData::OFS_SLOTS + slot * CSaveSlot::SIZE, previous->Bytes(),
                CSaveSlot::SIZE);
    Open(m_apMessages[1]);
  }
}

void CSubMenuSave::Render(CMyFont* font) {
  g_bSaveMessageOpen = m_pMessage != nullptr;
  CSubMenuSaveLoad::Render(font);
  if (m_pMessage)
    m_pMessage->Render();
  // Drawn last so that the pointer stays visible over the message box.
  DrawMousePointer(m_pCursor);
}

// ---- CSaveMenuWrapper

CSaveMenuWrapper::CSaveMenuWrapper() = default;

CSaveMenuWrapper::~CSaveMenuWrapper() { Unload(); }

bool CSaveMenuWrapper::Load() {
  if (m_bLoaded)
    return true;
  m_pFont = std::make_unique<CMyFont>("Fonts\\MyriadPro.fnt");
  m_pSounds = std::make_unique<CMenuSound>();
  const std::string file = GetMenuFilePath();
  CXMLDocument document;
  if (document.LoadFile(file.c_str(), true)) {
    SetMenuFileName(file.c_str());
    // The page receives a plain pointer to the sounds, so these must exist before it and outlive
    // it.
    if (const CXMLTag* element = FindMenuElementById(document.GetTag("Menus"), "save"))
      m_pPage = std::make_unique<CSubMenuSave>(m_pSounds.get(), element);
  }
  // Set even when no page could be made, so later calls do not read the file again.
  m_bLoaded = true;
  return m_bLoaded;
}

void CSaveMenuWrapper::Unload() {
  // The page goes first because it refers to the sounds.
  m_pPage.reset();
  m_pSounds.reset();
  m_pFont.reset();
  m_bLoaded = false;
  SetActive(false);
}

void CSaveMenuWrapper::Update(const CFrameTime* frame) {
  if (!m_bLoaded || !IsActive())
    return;
  if (!m_pPage || m_pPage->Update(frame) != -1)
    SetActive(false);
}

void CSaveMenuWrapper::Render() {
  if (m_bLoaded && IsActive() && m_pPage)
    m_pPage->Render(m_pFont.get());
}
