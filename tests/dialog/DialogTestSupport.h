// Helpers of the dialog tests: script elements parsed from text, pausing statements
// that stand for chats and timed effects, and a folder with the data files.
#pragma once
#include <memory>
#include <string>

#include "dialog/CStatetment.h"
#include "dialog/CXMLFactory.h"
#include "game/SaveDataFolder.h"
#include "resources/xml.h"
#include "tools/formats/XmlWriter.h"

// Parses one element's text; the document keeps it alive.
class CScriptText {
 public:
  explicit CScriptText(const std::string& text) { m_doc.LoadText(text, "script"); }
  explicit CScriptText(const CXmlElement& element, bool childForm = false)
      : CScriptText(element.Write(childForm)) {}
  const CXMLTag* Root() const { return m_doc.FirstTag(); }

 private:
  CXMLDocument m_doc;
};

// A chat: pauses the first time and lets its parent take over on resume.
class CTestChat : public CStatetment {
 public:
  bool Execute(CStatetmentPath& path, float) override {
    CStatetmentPath::CScope scope(path, this);
    ++m_iRuns;
    path.SetResume(true);
    return false;
  }
  int m_iRuns = 0;
};

// "TestShow": runs its chat; when resumed with the chat current it clears the
// flag, leaves the chat's entry and finishes without running the chat again.
class CTestShow : public CStatetment {
 public:
  explicit CTestShow(const CXMLTag*) {}
  bool Execute(CStatetmentPath& path, float dt) override {
    CStatetmentPath::CScope scope(path, this);
    if (path.IsResuming() && path.GetCurrent() == &m_chat) {
      path.SetResume(false);
      path.Leave();
      ++m_iTakeOvers;
      return true;
    }
    return m_chat.Execute(path, dt);
  }
  CTestChat m_chat;
  int m_iTakeOvers = 0;
};

// "TestWait": a timed effect that pauses by entering the path twice and finishes
// once s_bDone is set.
class CTestWait : public CStatetment {
 public:
  explicit CTestWait(const CXMLTag*) {}
  bool Execute(CStatetmentPath& path, float) override {
    CStatetmentPath::CScope scope(path, this);
    if (path.IsResuming()) {
      ++m_iResumes;
      if (!s_bDone)
        return false;
      path.SetResume(false);
      path.Leave();
      return true;
    }
    ++m_iStarts;
    path.Enter(this);
    path.SetResume(true);
    return false;
  }
  int m_iStarts = 0;
  int m_iResumes = 0;
  static inline bool s_bDone = false;
};

// Registers the two test tags once, after the game's own.
// "TestStop": stops its script (false, no resume), which then starts again from
// its top.
class CTestStop : public CStatetment {
 public:
  explicit CTestStop(const CXMLTag*) {}
  bool Execute(CStatetmentPath& path, float) override {
    CStatetmentPath::CScope scope(path, this);
    return false;
  }
};

inline void RegisterTestStatetments() {
  RegisterXMLFactories();
  static CXMLFactoryOf<CStatetment, CTestShow> show("TestShow");
  static CXMLFactoryOf<CStatetment, CTestWait> wait("TestWait");
  static CXMLFactoryOf<CStatetment, CTestStop> stop("TestStop");
}
