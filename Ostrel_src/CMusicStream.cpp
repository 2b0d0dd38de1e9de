// Music streams: play, loop by polling, pause, stop and the music levels.
#include "Ostrel_src/CMusicStream.h"

#include <string>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/SoundLevels.h"
#include "platform/sound/PlatMusic.h"

CMusicStream::CMusicStream(const char* name) : m_pStream(new CPlatMusicStream(Plat_GetMixer())) {
  std::string path = std::string(name) + ".wav";
  m_pStream->Open(g_pFileOpener->GetFullPath(path.c_str()));
}

CMusicStream::~CMusicStream() {
  // Stop uses m_pStream, so it must run before the delete.
  if (m_bPlaying)
    Stop();
  delete m_pStream;
}

void CMusicStream::Play(bool loop) {
  m_bLoop = loop;
  m_pStream->Run();
  m_pStream->GetStopPosition(&m_iStopPosition);
  m_bPlaying = true;
  m_bPaused = false;
  // Must follow m_bPlaying = true, since ApplyVolume does nothing otherwise.
  ApplyVolume();
}

void CMusicStream::Update() {
  if (!m_bPlaying || m_bPaused)
    return;
  int64_t current = 0;
  // A stream that could not be opened has no position and never ends.
  if (!m_pStream->GetCurrentPosition(&current) || current < m_iStopPosition)
    return;
  m_pStream->Stop();
  if (m_bLoop) {
    // Rewinds to 0 but keeps the stop position read in Play, so the next pass ends at the same
    // point.
    m_pStream->SetPositions(0, m_iStopPosition);
    m_pStream->Run();
  } else {
    m_bPlaying = false;
    m_bPaused = false;
  }
}

void CMusicStream::Stop() {
  if (!m_bPlaying)
    return;
  m_pStream->Stop();
  m_bPlaying = false;
  m_bPaused = false;
}

// m_bPlaying stays set while paused, so volume changes and Stop still reach the stream; only
// Update holds off.
void CMusicStream::Pause() {
  if (!m_bPlaying)
    return;
  if (!m_bPaused)
    m_pStream->Pause();
  m_bPaused = true;
}

// m_bPaused is set only while playing and Stop clears it, so a stopped stream cannot be restarted
// here.
void CMusicStream::Resume() {
  if (!m_bPaused)
    return;
  m_pStream->Run();
  m_bPaused = false;
}

void CMusicStream::ApplyVolume() {
  if (!m_bPlaying)
    return;
  m_pStream->SetVolume(g_lMusicVolume);
  m_pStream->SetBalance(g_lMusicBalance);
}
