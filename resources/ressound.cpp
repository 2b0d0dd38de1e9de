// Sound resources: an effect of the current sound manager, played on the left, the
// right or both channels.
#include <strings.h>

#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"

namespace {
const char kRessoundFile[] = ".\\ressound";
}

CSoundRes::CSoundRes(const char* name, const char* file, int soundType)
    : CQWResource(name, file), m_iSoundType(soundType) {
  m_pSound = g_pSoundManager->GetSound(file);
  if (!m_pSound)
    OSTREL_FATAL_AT(kRessoundFile, 28, "Could not load sound, %s", name);
}

CSoundRes::~CSoundRes() {
  if (m_pSound && g_pSoundManager)
    g_pSoundManager->ReleaseSound(m_pSound);
}

bool CSoundRes::Reload() {
  m_pSound = g_pSoundManager->GetSound(m_strFile.c_str());
  if (!m_pSound)
    OSTREL_FATAL_AT(kRessoundFile, 83, "Could not load sound, %s", m_strName.c_str());
  m_iBuffer = -1;  // a buffer of the old manager's sound means nothing to the new one
  return true;
}

void CSoundRes::Play(int loopFlag, float level) {
  // Started at its levels at once (the same volume and pan as starting at full level
  // and setting them after), so that the start carries them.
  const float left = m_iSoundType == TYPE_RIGHT ? 0.0f : level, right = m_iSoundType == TYPE_LEFT ? 0.0f : level;
  m_iBuffer = m_pSound->Play(loopFlag, left, right, 44100);
}

void CSoundRes::Stop() {
  if (m_iBuffer != -1) {
    m_pSound->Stop(m_iBuffer);
    m_iBuffer = -1;
  }
}

void CSoundRes::SetVolume(float level) {
  if (m_iBuffer != -1)
    m_pSound->SetVolume(m_iBuffer, level, level);
}

CQWResource* CSoundResGroup::CreateFromXml(const CXMLTag* entry) {
  return CreateNamed(entry, MakeLanguageFileName(entry), [entry](const char* name, const std::string& file) {
    const char* type = entry->GetString("SoundType", "both");
    int soundType = strcasecmp(type, "left") == 0    ? CSoundRes::TYPE_LEFT
                    : strcasecmp(type, "right") == 0 ? CSoundRes::TYPE_RIGHT
                                                     : CSoundRes::TYPE_BOTH;
    return new CSoundRes(name, file.substr(0, file.find('.')).c_str(), soundType);
  });
}
