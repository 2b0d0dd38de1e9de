// The statement language's core: CStatetment, the base of every statement of a
// conversation, quest, mission or menu script, and CStatetmentPath, the path a
// script runs along. A statement that has to wait sets the path's resume flag and
// returns false; the path then keeps the chain from the outermost statement down to
// the paused one, and the next call of the same tree walks back down that chain to
// the paused statement without running again what came before it. Main thread only.
#pragma once
#include <list>

#include <string>

class CStatetmentPath;

// The script file whose statements are being built, for the errors a statement
// reports while it is read; "" outside a file. One scope per file being read.
class CScriptFileScope {
 public:
  explicit CScriptFileScope(std::string file);
  ~CScriptFileScope();
  CScriptFileScope(const CScriptFileScope&) = delete;
  CScriptFileScope& operator=(const CScriptFileScope&) = delete;
  static const char* Current();

 private:
  std::string m_file;
  const CScriptFileScope* m_pOuter;
};

class CStatetment {
 public:
  virtual ~CStatetment() = default;
  // One step of the statement. True: finished. False: paused (the path's resume flag
  // is set) or stopped (the flag is clear; the script starts again from its top).
  virtual bool Execute(CStatetmentPath& path, float dt) = 0;
};

class CStatetmentPath {
 public:
  // Enters the statement on construction and leaves the path once on destruction;
  // every Execute opens one first.
  class CScope {
   public:
    CScope(CStatetmentPath& path, CStatetment* statetment) : m_path(path) { m_path.Enter(statetment); }
    ~CScope() { m_path.Leave(); }
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

   private:
    CStatetmentPath& m_path;
  };

  CStatetmentPath() = default;
  CStatetmentPath(const CStatetmentPath&) = delete;
  CStatetmentPath& operator=(const CStatetmentPath&) = delete;

  // Normal mode: appends the statement and puts the cursor on it. Resume mode: moves
  // the cursor one entry down the saved chain; stepping past its end puts the cursor
  // back on the last entry and clears the flag (the statement entered is the one
  // that paused). The statement is not compared with the entry.
  void Enter(CStatetment* statetment);
  // Normal mode: removes the last entry. Resume mode: moves the cursor one entry
  // back, staying on the first.
  void Leave();

  void SetResume(bool resume) { m_bResume = resume; }
  bool IsResuming() const { return m_bResume; }
  // The statement at the cursor, or null when the path is empty.
  CStatetment* GetCurrent() const { return m_cursor == m_entries.end() ? nullptr : *m_cursor; }
  // Empties the path and clears the flag.
  void Clear();

  int GetDepth() const { return static_cast<int>(m_entries.size()); }

 private:
  std::list<CStatetment*> m_entries;  // outermost first; not owned
  std::list<CStatetment*>::iterator m_cursor = m_entries.end();
  bool m_bResume = false;
};

// The process-wide paths: NPC conversations run on the first, quest and mission
// scripts on the second.
CStatetmentPath& GetConversationPath();
CStatetmentPath& GetQuestPath();
