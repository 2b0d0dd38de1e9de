// CPhraseManager: the table of short localised texts that screens look up by
// name (prompts, labels, slot descriptions, pet-card texts), filled from the
// phrase file "Dialogs\Phrases\phrases" + language suffix + ".xml". Every lookup
// must succeed: a missing phrase stops the program. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CXMLTag;

struct SPhrase {
  std::string name;
  std::string text;
};

class CPhraseManager {
 public:
  // Longest stored text, in bytes (a longer text is cut there).
  static constexpr size_t MAX_TEXT = 255;

  // The table, created empty on first use.
  static CPhraseManager* GetInstance();

  // Appends the phrases of a file read through the global file opener (the table
  // is not cleared first). False when the file cannot be read; a file without a
  // "Phrases" element is read and adds nothing.
  bool Load(const char* fileName);
  // Loads "Dialogs\Phrases\phrases" + the language suffix + ".xml".
  bool LoadLanguageFile();
  // The text of the first phrase whose name equals `name` in any letter case,
  // valid until Clear. A name that matches nothing is fatal.
  const char* GetPhrase(const char* name) const;
  // The same without the fatal error: null when the name matches nothing.
  const char* FindPhrase(const char* name) const;
  void Clear() { m_phrases.clear(); }
  int GetCount() const { return static_cast<int>(m_phrases.size()); }

 private:
  std::vector<SPhrase> m_phrases;
};

// A phrase from a "Phrase" element ("Name" default "Unknown", "Text" default " "),
// or null for any other element.
std::unique_ptr<SPhrase> CreatePhraseFromXML(const CXMLTag* element);
