// Stereo resources: the river stones' pair of hard-panned halves.
#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"

namespace {
// Gives stereo resources their shared pair of sounds, taken from the current sound manager.
// Construction and Reload both fetch it through MakePair and treat null as fatal.
const char kResstereoFile[] = ".\\resstereo";
// Every stereo entry plays this pair, whatever its "File" says.
const char kPairFile[] = "World\\Sounds\\dx_sound";

CStereoSound* MakePair() {
  // The cast yields null for a missing manager as well as for one of another type, so callers see
  // both as a failed load.
  auto* manager = dynamic_cast<CExtSoundManager*>(g_pSoundManager);
  return manager ? manager->GetStereoSound(kPairFile) : nullptr;
}
}  // namespace

CStereoRes::CStereoRes(const char* name) : CQWResource(name, kPairFile) {
  m_pStereo = MakePair();
  if (!m_pStereo)
    OSTREL_FATAL_AT(kResstereoFile, 34, "Could not load sound, %s", name);
}

CStereoRes::~CStereoRes() {
  // The manager is looked up again here; without a CExtSoundManager nothing is released.
  if (auto* manager = dynamic_cast<CExtSoundManager*>(g_pSoundManager); manager && m_pStereo)
    manager->ReleaseStereoSound(m_pStereo);
}

bool CStereoRes::Reload() {
  m_pStereo = MakePair();
  if (!m_pStereo)
    OSTREL_FATAL_AT(kResstereoFile, 54, "Could not load sound, %s", m_strName.c_str());
  return true;
}

CQWResource* CStereoResGroup::CreateFromXml(const CXMLTag* entry) {
  // The lambda ignores the file name it receives.
  return CreateNamed(entry, MakeLanguageFileName(entry),
                     [](const char* name, const std::string&) { return new CStereoRes(name); });
}
