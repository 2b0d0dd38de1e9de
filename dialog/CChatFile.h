// Chats: short scripted exchanges of spoken lines, optionally ending in a list of
// answers. CChatFile holds the chats of one name (an NPC, a quest, a mini-game) read
// from "Dialogs\Language<suffix>\<name>.xml" plus the options chat of
// "ChatOptions.xml"; CDialog is one chat; CChatChoiceList the answer list (also
// used by other screens); CChatPlayer plays chats without the dialog manager.
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/ScreenRect.h"
#include "dialog/CWordArray.h"

class CChatDisplay;
class CFont;
class CFontLayout;
class CSoundRes;
class CTexture;
class CXMLTag;

// A sound the chat plays (select or move).
class CChatSound {
 public:
  virtual ~CChatSound() = default;
  virtual void Play() = 0;
};
// A sound of the Sound group; nothing for none.
class CChatResSound : public CChatSound {
 public:
  explicit CChatResSound(CSoundRes* sound) : m_pSound(sound) {}
  void Play() override;

 private:
  CSoundRes* m_pSound;
};

// What the chat reads of the input in one poll: key actions of the menu key set
// that went down, the left mouse button going down, the mouse in 2D units.
struct SChatInput {
  bool up = false, down = false, select = false, mouseDown = false;
  float mouseX = 0, mouseY = 0;
};
// Tests install a scripted input and clock; null returns to the devices and the
// engine's timer.
void SetChatInputOverride(const SChatInput* input);
void SetChatClockOverride(const float* seconds);
SChatInput PollChatInput();
float GetChatClock();

// Layout pixels of a 640 x 480 screen in 2D units at the current aspect ratio.
float ChatLayoutTo2D(float pixels);

class CChatChoiceList;

class CDialog {
 public:
  class CChatEntry {
   public:
    CChatEntry(const char* text, int row, float indentPixels);
    virtual ~CChatEntry();
    virtual void Render(CFont* regular, CFont* italic, int row, bool* hover);
    CMsg2 m_msg;
    bool m_bItalic = false;
  };
  class CChatSay : public CChatEntry {
   public:
    explicit CChatSay(const CXMLTag* element);
    std::string m_actor;
    std::string m_sound;
    int m_iMood = 2;
    bool m_bHasMood = false;
  };
  class CChatChoice : public CChatEntry {
   public:
    CChatChoice(const CXMLTag* element, int index, float indentPixels);
    std::string m_action;
    bool m_bHasAction = false;
    bool m_bEnabled = true;
    bool m_bSound = true;
  };

  CDialog();
  ~CDialog();
  // Lines from the "Say" children, the list from the first "ShowChoices".
  void Load(const CXMLTag* element);
  // Fatal "Empty dialog detected" for a chat with neither lines nor answers.
  void Start(CChatDisplay* display);
  // -1 while running, else the answer taken (0 for a chat without answers).
  int Update(float dt, CChatSound* select, CChatSound* move, CChatDisplay* display);
  void Render(CFont* regular, CFont* italic, CTexture* pointer, CTexture* arrow, CTexture* cursor);
  // The part of Render that needs no device: the mouse over an answer selects it.
  void Arrange(CFontLayout* font);

  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  CChatSay* GetLine(int index) const { return m_lines[index].get(); }
  int GetCurrentLine() const { return m_iCurrent; }
  CChatChoiceList* GetChoices() const { return m_pChoices.get(); }
  bool IsChoosing() const { return m_bChoosing; }
  bool IsMouseOverChoice() const { return m_bMouseOver; }
  // The answer under the mouse at the last drawing, -1 for none.
  int GetHoveredChoice() const { return m_bMouseOver ? m_iHovered : -1; }

 private:
  void BeginLine(CChatDisplay* display);
  void BeginChoosing(CChatDisplay* display);
  // The answer under the mouse becomes current only when the pointer moved.
  void TakeHover(int hovered);

  std::vector<std::unique_ptr<CChatSay>> m_lines;
  std::unique_ptr<CChatChoiceList> m_pChoices;
  int m_iCurrent = -1;
  bool m_bChoosing = false;
  bool m_bMouseOver = false;
  bool m_bHoverChanged = false;
  int m_iHovered = -1;
};

class CChatChoiceList {
 public:
  static constexpr int ROWS = 3;
  static constexpr float PULSE_PERIOD = 0.5f;
  static constexpr float ARROW_REPEAT = 0.33f;

  // Answers from the "Choice" children; "Actor" defaults to "Luna".
  CChatChoiceList(const CXMLTag* element, float indentPixels, bool centred);
  ~CChatChoiceList();

  int Update(float dt, CChatSound* select, CChatSound* move, bool keep);
  void Render(CFont* font, CTexture* pointer, CTexture* arrow, CTexture* cursor, int* hovered);
  // Rows, hovered answer and the arrow trigger, without drawing. Returns the row of
  // the current answer (-1 when it is not shown); rowsOut gets each answer's row.
  int Arrange(CFontLayout* font, int* hovered, std::vector<int>* rowsOut);
  void Select(int index);
  void Scroll();
  int CountEnabled() const;
  void SelectFirstEnabled();
  void SetX(float x);
  // 0 none, 1 up, 2 down, 3 both.
  int GetArrows() const;
  // The pointer as it is now counts as at rest: it takes nothing until it moves.
  // Owners call it when the list comes on screen.
  void WatchPointerFromHere();
  // Whether the pointer moved since the drawing before the last (each Arrange or
  // Render looks once). Hovering takes an answer only on such a frame, so that a
  // pointer at rest, wherever the player or the game left it, never takes back
  // what Up and Down chose.
  bool HasPointerMoved() const { return m_bPointerMoved; }

  int GetCount() const { return static_cast<int>(m_choices.size()); }
  CDialog::CChatChoice* GetChoice(int index) const { return m_choices[index].get(); }
  const char* GetActor() const { return m_actor.c_str(); }
  int GetCurrent() const { return m_iCurrent; }
  int GetFirstVisible() const { return m_iFirstVisible; }
  int GetPendingArrow() const { return m_iPendingArrow; }
  const CScreenRect& GetPointerRect() const { return m_pointerRect; }
  const CScreenRect& GetUpRect() const { return m_upRect; }
  const CScreenRect& GetDownRect() const { return m_downRect; }

 private:
  bool IsEnabled(int index) const { return m_choices[index]->m_bEnabled; }

  std::vector<std::unique_ptr<CDialog::CChatChoice>> m_choices;
  std::string m_actor;
  int m_iCurrent = 0;
  int m_iFirstVisible = 0;
  int m_iVisibleRows = ROWS;
  float m_fPulse = 0;
  float m_fPulsePeriod = PULSE_PERIOD;
  CScreenRect m_pointerRect;
  CScreenRect m_upRect;
  CScreenRect m_downRect;
  float m_fLastArrowTime = -1000000.0f;
  int m_iPendingArrow = 0;
  bool m_bCentred;
  // The pointer's place at the last look; whether it moved then; whether a resting
  // pointer on an arrow scrolls (it came there by moving, and no Up or Down since).
  float m_fPointerX = 0, m_fPointerY = 0;
  bool m_bPointerMoved = false;
  bool m_bArrowsByPointer = false;
};

class CChatFile {
 public:
  static constexpr unsigned BUCKETS = 10;

  // "Dialogs\Language<suffix>\<name>.xml" of the current language.
  static std::string MakeFileName(const char* name);

  // Reads the chats of the file (none when it is missing) and the options chat.
  explicit CChatFile(const char* fileName);
  ~CChatFile();
  CChatFile(const CChatFile&) = delete;
  CChatFile& operator=(const CChatFile&) = delete;

  // Fatal "Could not find dialog %s" for an unknown id.
  void Play(const char* id, CChatDisplay* display);
  void PlayOptions(const int* flags, int count, CChatDisplay* display);
  void PlayWithChoices(const char* id, const int* flags, int count, CChatDisplay* display);
  static void EnableChoices(CDialog* dialog, const int* flags, int count);

  void Update(float dt, CChatSound* select, CChatSound* move, CChatDisplay* display);
  void Render(CFont* regular, CFont* italic, CTexture* pointer, CTexture* arrow, CTexture* cursor);

  bool IsPlaying() const { return m_pCurrent != nullptr; }
  // Fatal "No choice is availible because chat is still active" while a chat plays.
  int GetChoice() const;
  CDialog* FindDialog(const char* id) const;
  CDialog* GetCurrent() const { return m_pCurrent; }
  CDialog* GetOptions() const { return m_pOptions.get(); }
  int GetDialogCount() const { return static_cast<int>(m_entries.size()); }

 private:
  struct SEntry {
    std::string key;  // upper-cased id
    std::unique_ptr<CDialog> dialog;
    SEntry* next = nullptr;
  };
  void LoadOptions();

  SEntry* m_apBuckets[BUCKETS] = {};
  std::vector<std::unique_ptr<SEntry>> m_entries;
  std::unique_ptr<CDialog> m_pOptions;
  CDialog* m_pCurrent = nullptr;
  int m_iLastChoice = 0;
};

// Chats shown without the dialog manager: own display, fonts, arrows and sounds.
class CChatPlayer {
 public:
  explicit CChatPlayer(const char* name);
  ~CChatPlayer();
  void Play(const char* id);
  bool IsPlaying() const { return m_file.IsPlaying(); }
  void Update(float dt);
  void Render();
  CChatFile& GetFile() { return m_file; }
  CChatDisplay& GetDisplay() { return *m_pDisplay; }

 private:
  CChatFile m_file;
  std::unique_ptr<CChatDisplay> m_pDisplay;
  CTexture* m_pArrow2 = nullptr;
  CTexture* m_pArrow3 = nullptr;
  CTexture* m_pCursor = nullptr;
  CChatResSound m_select;
  CChatResSound m_move;
  std::unique_ptr<CFont> m_pRegular;
  std::unique_ptr<CFont> m_pItalic;
};
