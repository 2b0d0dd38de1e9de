// Debug variables: game modes register pointers to their own tuning values (ints,
// floats, chars, switches, vectors, matrices) under a name when they load and
// drop them all when they unload. The variable console lists them over the game
// and lets the developer page through them and change them with pad 0; the
// shipped game never shows it, so registering leaves every value as it was.
//
// One manager, g_DebugVarManager, built before the program entry. Main thread only.
// Registered pointers must stay valid until Unload; entries are never removed one
// by one.
#pragma once
#include <cstdint>

class CFont;
struct SDebugVar;

// A stateless type object; every entry points to the one global instance of its class.
class CDebugVarType {
 public:
  virtual ~CDebugVarType() = default;
  virtual char TypeLetter() const { return ' '; }
  // The value text (at most 1024 characters with the terminator).
  virtual void Format(const SDebugVar& entry, bool selected, char* text) const {}
  // Own key handling while the variable is edited; true consumes the frame.
  virtual bool HandleKeys() const { return false; }
  virtual void Increase(SDebugVar& entry, float amount) const {}
  virtual void Decrease(SDebugVar& entry, float amount) const {}
};

class CDebugVarInt : public CDebugVarType {
 public:
  char TypeLetter() const override { return 'i'; }
  void Format(const SDebugVar& entry, bool selected, char* text) const override;
  void Increase(SDebugVar& entry, float amount) const override;
  void Decrease(SDebugVar& entry, float amount) const override;
};

class CDebugVarFloat : public CDebugVarType {
 public:
  char TypeLetter() const override { return 'f'; }
  void Format(const SDebugVar& entry, bool selected, char* text) const override;
  void Increase(SDebugVar& entry, float amount) const override;
  void Decrease(SDebugVar& entry, float amount) const override;
};

class CDebugVarChar : public CDebugVarType {
 public:
  char TypeLetter() const override { return 'c'; }
  void Format(const SDebugVar& entry, bool selected, char* text) const override;
  void Increase(SDebugVar& entry, float amount) const override;
  void Decrease(SDebugVar& entry, float amount) const override;
};

class CDebugVarBool : public CDebugVarType {
 public:
  char TypeLetter() const override { return 'b'; }
  void Format(const SDebugVar& entry, bool selected, char* text) const override;
  void Increase(SDebugVar& entry, float amount) const override;
  void Decrease(SDebugVar& entry, float amount) const override;
};

// Vectors edit one element at a time; the current element is shared by every
// variable of the class and kept between edits. NumPad6 / NumPad4 step it.
class CDebugVarVector3 : public CDebugVarType {
 public:
  char TypeLetter() const override { return 'v'; }
  void Format(const SDebugVar& entry, bool selected, char* text) const override;
  bool HandleKeys() const override;
  void Increase(SDebugVar& entry, float amount) const override;
  void Decrease(SDebugVar& entry, float amount) const override;
  static int s_iElement;
};

class CDebugVarVector4 : public CDebugVarType {
 public:
  char TypeLetter() const override { return 'v'; }
  void Format(const SDebugVar& entry, bool selected, char* text) const override;
  bool HandleKeys() const override;
  void Increase(SDebugVar& entry, float amount) const override;
  void Decrease(SDebugVar& entry, float amount) const override;
  static int s_iElement;
};

// Display only.
class CDebugVarMatrix4 : public CDebugVarType {
 public:
  char TypeLetter() const override { return 'm'; }
  void Format(const SDebugVar& entry, bool selected, char* text) const override;
};

constexpr int DEBUGVAR_NAME_LENGTH = 25;
constexpr int DEBUGVAR_COUNT = 128;
constexpr int DEBUGVAR_TEXT_SIZE = 1024;

// One registered variable. Step, minimum and maximum are used by the int, float and
// char types in their own form.
struct SDebugVar {
  char szName[DEBUGVAR_NAME_LENGTH + 1] = {};
  const CDebugVarType* pType = nullptr;  // null: the entry is free
  void* pVar = nullptr;
  int iStep = 0, iMin = 0, iMax = 0;
  float fStep = 0, fMin = 0, fMax = 0;
  int8_t cStep = 0, cMin = 0, cMax = 0;
};

class CDebugVarManager {
 public:
  CDebugVarManager() = default;
  ~CDebugVarManager();
  CDebugVarManager(const CDebugVarManager&) = delete;
  CDebugVarManager& operator=(const CDebugVarManager&) = delete;

  // Loads the font from the file (owned) and calls SetFont.
  void Load(const char* fontFile, float lineHeight);
  // Uses the caller's font (not owned), scaled to one line per lineHeight 2D units,
  // fixed pitch; marks the manager loaded.
  void SetFont(CFont* font, float lineHeight);
  // Deletes an owned font, frees every entry, returns the table to its empty state
  // and marks the manager not loaded.
  void Unload();

  // The first free entry with the name (cut to 25 characters) and type; null when
  // all 128 are in use.
  SDebugVar* AddVar(const char* name, const CDebugVarType* type);
  // The typed forms; registrations beyond the 128th are ignored.
  void AddInt(const char* name, int* value, int step, int minimum, int maximum);
  void AddFloat(const char* name, float* value, float step, float minimum, float maximum);
  void AddChar(const char* name, int8_t* value, int8_t step, int8_t minimum, int8_t maximum);
  void AddBool(const char* name, bool* value);
  void AddVector3(const char* name, float* value);
  void AddVector4(const char* name, float* value);
  void AddMatrix4(const char* name, float* value);

  bool IsVisible() const { return m_bVisible; }
  // Hiding also leaves edit mode.
  void SetVisible(bool visible);
  void ToggleVisible();

  // Per frame on pad 0; nothing while hidden. Fatal when shown but not loaded.
  void Update();
  // The console page; nothing while hidden. Fatal when shown but not loaded.
  void Draw();

  bool IsLoaded() const { return m_bLoaded; }
  int GetVarCount() const { return m_iVarCount; }
  int GetSelected() const { return m_iSelected; }
  int GetFirstVisible() const { return m_iFirstVisible; }
  int GetVisibleLines() const { return m_iVisibleLines; }
  bool IsEditMode() const { return m_bEditMode; }
  float GetStepMultiplier() const { return m_fStepMultiplier; }
  const SDebugVar& GetEntry(int index) const { return m_aEntries[index]; }

 private:
  bool m_bOwnsFont = false;
  float m_fRepeatTimer = 0;
  float m_fAccelTimer = 1.0f;
  float m_fStepMultiplier = 1.0f;
  float m_fLineHeight = 10.0f;
  bool m_bRepeatFires = true;
  int m_iVarCount = 0;
  int m_iFirstVisible = 0;
  int m_iVisibleLines = 15;
  int m_iSelected = 0;
  bool m_bEditMode = false;
  bool m_bLoaded = false;
  bool m_bVisible = false;
  SDebugVar m_aEntries[DEBUGVAR_COUNT];
};

extern CDebugVarManager g_DebugVarManager;
// The manager's font (owned only after Load).
extern CFont* g_pDebugVarFont;

extern const CDebugVarInt g_DebugVarInt;
extern const CDebugVarFloat g_DebugVarFloat;
extern const CDebugVarChar g_DebugVarChar;
extern const CDebugVarBool g_DebugVarBool;
extern const CDebugVarVector3 g_DebugVarVector3;
extern const CDebugVarVector4 g_DebugVarVector4;
extern const CDebugVarMatrix4 g_DebugVarMatrix4;
