// The phrase table.
#include "game/CPhraseManager.h"

#include <strings.h>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "resources/xml.h"

namespace {
// The whole file through the global file opener; false when it cannot be opened.
bool ReadDataFile(const char* fileName, std::string* out) {
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(fileName) : nullptr;
  if (!file)
    return false;
  // Sized first, since Read writes straight into the string's storage.
  out->assign(static_cast<size_t>(file->GetSize()), '\0');
  int got = file->Read(out->data(), static_cast<int>(out->size()), false);
  // Cut to the bytes actually delivered, so that unused zeros do not reach the XML parser. A
  // result of zero or less leaves an empty text, still reported as success.
  out->resize(static_cast<size_t>(got > 0 ? got : 0));
  g_pFileOpener->Close(file);
  return true;
}
}  // namespace

CPhraseManager* CPhraseManager::GetInstance() {
  static CPhraseManager instance;
  return &instance;
}

std::unique_ptr<SPhrase> CreatePhraseFromXML(const CXMLTag* element) {
  if (!element || strcasecmp(element->GetName(), "Phrase") != 0)
    return nullptr;
  auto phrase = std::make_unique<SPhrase>();
  phrase->name = element->GetString("Name", "Unknown");
  // Key tags become their picture codes; a text longer than the buffer is cut.
  char converted[CPhraseManager::MAX_TEXT + 1];
  ConvertKeyHints(converted, sizeof converted, element->GetString("Text", " "));
  phrase->text = converted;
  return phrase;
}

bool CPhraseManager::Load(const char* fileName) {
  std::string text;
  if (!ReadDataFile(fileName, &text))
    return false;
  CXMLDocument document;
  document.LoadText(text, fileName);
  CXMLTag* root = document.GetTag("Phrases");
  if (!root)
    return true;
  // Elements other than "Phrase" give null and are skipped. Repeated names are all stored.
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next)
    if (auto phrase = CreatePhraseFromXML(node->item))
      m_phrases.push_back(std::move(*phrase));
  return true;
}

bool CPhraseManager::LoadLanguageFile() {
  // The suffix is read at the time of the call, and nothing is inserted before it. After a
  // language change the table needs Clear first, or the old texts stay in front and keep winning
  // in FindPhrase.
  std::string name = std::string("Dialogs\\Phrases\\phrases") + CGameData::GetInstance()->GetLanguageSuffix() + ".xml";
  return Load(name.c_str());
}

// Scans in load order, so a file loaded later can add names but cannot replace the text of an
// existing one.
const char* CPhraseManager::FindPhrase(const char* name) const {
  for (const SPhrase& phrase : m_phrases)
    if (strcasecmp(phrase.name.c_str(), name) == 0)
      return phrase.text.c_str();
  return nullptr;
}

const char* CPhraseManager::GetPhrase(const char* name) const {
  const char* text = FindPhrase(name);
  if (!text)
    OSTREL_FATAL_AT("phrasemanager", 119, "Phrase %s not found, check phrase file", name);
  return text;
}
