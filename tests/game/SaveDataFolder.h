// A temporary working directory for save-data tests: the data folder with the
// XML name characters and a phrase file holding the phrases the save data and the
// perk grid look up, loaded into the phrase table; the global file opener over it.
#pragma once
#include <string>

#include "Ostrel_src/CVFS.h"
#include "game/CPhraseManager.h"
#include "resources/xml.h"
#include "support/TempDir.h"
#include "tools/formats/XmlFiles.h"

class CSaveDataFolder {
 public:
  explicit CSaveDataFolder(const std::string& extraPhrases = "") : m_cwd(m_dir.Path()) {
    m_dir.Write("QW_BigFile\\validchars.dat", MakeXmlNameChars());
    m_dir.Write("QW_BigFile\\Dialogs\\Phrases\\phrases.xml",
                "<Phrases>\r\n"
                "  <Phrase Name=\"timeplayed\" Text=\"Time\" />\r\n"
                "  <Phrase Name=\"moons\" Text=\"Moons\" />\r\n"
                "  <Phrase Name=\"komilevel\" Text=\"Komi\" />\r\n" +
                    extraPhrases + "</Phrases>\r\n");
    // The dialog manager's load needs a mission list; this one is empty.
    m_dir.Write("QW_BigFile\\Dialogs\\MissionList.xml", "<Quests>\r\n</Quests>\r\n");
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    CPhraseManager::GetInstance()->Clear();
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
  }
  ~CSaveDataFolder() {
    CPhraseManager::GetInstance()->Clear();
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
  }
  const CTempDir& Dir() const { return m_dir; }
  // Path of a file in the working directory.
  std::string File(const std::string& name) const { return m_dir.File(name); }

 private:
  CTempDir m_dir;
  CScopedWorkingDir m_cwd;
};
