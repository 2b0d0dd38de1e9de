// Sound handles and the sound manager: the effect cache, music table and levels.
#include "Ostrel_src/CSoundManager.h"

#include <algorithm>
#include <cstdio>

#include "Ostrel_src/CMusicStream.h"
#include "Ostrel_src/CSoundDX.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/SoundLevels.h"

namespace {
// Loads effects once per name, shares them by reference count and runs the music. GetSound finds
// or builds a CSoundHandle, whose Play combines the caller's levels with the global effect levels
// and starts a buffer of its set; ReleaseSound undoes one GetSound or KeepSound. PlayMusic empties
// the music table before adding a stream, so the table holds at most one, and stop, pause and
// resume simply take the first entry. Update has to run regularly for the streams.
const char kSoundManagerFile[] = ".\\Ostrel_src\\CSoundManager";
constexpr unsigned kSetSize = 10;  // one effect sounds up to ten times at once
}  // namespace

CSoundManager* g_pSoundManager = nullptr;

// ---------------------------------------------------------------------------
// Handles

CSoundHandle::CSoundHandle(const char* name, CSoundDX* buffers) : m_strName(name), m_pSound(buffers) {}

CSoundHandle::~CSoundHandle() { delete m_pSound; }

namespace {
SoundStartListener g_pSoundListener = nullptr;
void* g_pSoundListenerContext = nullptr;
}  // namespace

// There is one listener at a time: a new call replaces the previous one and its context.
void SetSoundStartListener(SoundStartListener listener, void* context) {
  g_pSoundListener = listener;
  g_pSoundListenerContext = context;
}

int CSoundHandle::Play(int loopFlag, float left, float right, int frequency) {
  m_iLoopFlag = loopFlag;
  // The listener gets the caller's levels, before the user's effect levels are applied.
  if (g_pSoundListener)
    g_pSoundListener(SSoundStart{m_strName, loopFlag == 0, left, right}, g_pSoundListenerContext);
  long volume, pan;
  ComputeVolumeAndPan(g_fSoundLevelLeft, g_fSoundLevelRight, left, right, &volume, &pan);
  m_pSound->Play(0, loopFlag == 0 ? static_cast<uint32_t>(SND_PLAY_LOOPING) : 0u, volume, frequency, pan);
  return 0;
}

void CSoundHandle::Stop(int bufferIndex) {
  m_pSound->Stop();
  // Stopping alone leaves the play position where it was; the rewind makes the next play begin at
  // the start. The loop flag is kept, so Restart can still bring the sound back.
  m_pSound->Reset();
}

bool CSoundHandle::SetVolume(int bufferIndex, float left, float right) {
  if (m_pSound->IsSoundPlaying()) {
    long volume, pan;
    ComputeVolumeAndPan(g_fSoundLevelLeft, g_fSoundLevelRight, left, right, &volume, &pan);
    // The last index starts at 0 and is afterwards set only by GetFreeBuffer, so it names an
    // existing buffer of the set.
    CPlatSoundBuffer* buffer = m_pSound->GetBuffer(static_cast<unsigned>(m_pSound->GetLastIndex()));
    buffer->SetVolume(volume);
    buffer->SetPan(pan);
  }
  return true;
}

void CSoundHandle::SetFrequency(int bufferIndex, int frequency) {
  if (m_pSound->IsSoundPlaying())
    m_pSound->GetBuffer(static_cast<unsigned>(m_pSound->GetLastIndex()))->SetFrequency(static_cast<uint32_t>(frequency));
}

bool CSoundHandle::IsPlaying() const { return m_pSound->IsSoundPlaying(); }

// A flag of -1 means there is nothing to bring back. Earlier levels and frequency are not
// remembered: the sound returns at full level and 44100.
void CSoundHandle::Restart() {
  if (m_iLoopFlag != -1)
    Play(m_iLoopFlag, 1.0f, 1.0f, 44100);
}

// Pairs with Restart: a sound stopped here keeps its loop flag and can be restarted, while one
// that had already ended gets -1, so Restart leaves it silent.
void CSoundHandle::StopIfPlaying() {
  if (m_pSound->IsSoundPlaying())
    Stop(0);
  else
    m_iLoopFlag = -1;
}

// ---------------------------------------------------------------------------
// Manager

CSoundManager::CSoundManager(const char* folderPrefix)
    : m_pSoundCache(new CNameHash<CSoundHandle>(113)),
      m_pMusicTable(new CNameHash<CMusicStream>(113)),
      m_pDevice(new CSoundDeviceDX) {
  // A null prefix becomes an empty one, since a std::string must not be assigned from null.
  m_strFolderPrefix = folderPrefix ? folderPrefix : "";
  m_pDevice->Initialize(nullptr, SND_COOP_PRIORITY);
}

CSoundManager::~CSoundManager() {
  // Streams and handles go before the tables, because ReleaseSound still removes each handle from
  // the cache.
  DeleteAllMusic();
  // A sound with several references is released as often as it takes.
  while (auto* entry = m_pSoundCache->GetNext(nullptr))
    ReleaseSound(entry->value);
  delete m_pSoundCache;
  delete m_pMusicTable;
  delete m_pDevice;
}

CSoundHandle* CSoundManager::GetSound(const char* name) {
  // The same key is stored in the handle's m_strName, which is how ReleaseSound finds the entry
  // again.
  std::string key = MakeKey(name);
  if (CSoundHandle* handle = m_pSoundCache->FindValue(key.c_str())) {
    ++handle->m_iRefCount;
    return handle;
  }
  std::string path = MakePath(name) + ".wav";
  g_pTextConsole->Printf("SND:%s\n", path.c_str());
  // Opened only to tell a missing file from one that cannot be opened; CreateSound opens it again
  // by its full path.
  CBufferedFile* file = g_pFileOpener->Open(path.c_str());
  if (!file && !g_pFileOpener->OpenFoundNothing())
    OSTREL_FATAL_AT(kSoundManagerFile, __LINE__, "File \"%s\" %s", path.c_str(), g_pFileOpener->GetOpenFailure().c_str());
  if (!file)
    OSTREL_FATAL_AT(kSoundManagerFile, 117, "File \"%s\" not found", path.c_str());
  g_pFileOpener->Close(file);

  std::string fullPath = g_pFileOpener->GetFullPath(path.c_str());
  CSoundDX* buffers = nullptr;
  // These three flags let Play set frequency, pan and volume. Without SND_CTRL_FX the ten buffers
  // share one copy of the samples.
  int32_t result = m_pDevice->CreateSound(&buffers, fullPath.c_str(), SND_CTRL_FREQUENCY | SND_CTRL_PAN | SND_CTRL_VOLUME,
                                          0, kSetSize);
  // A handle without buffers would fail at its first play: a wave that cannot be
  // read or played is as fatal as a missing one. (Without a sound device the
  // buffers are still made, and play silently.)
  if (SndFailed(result) || !buffers)
    OSTREL_FATAL_AT(kSoundManagerFile, __LINE__, "Sound file \"%s\" is malformed or not a PCM wave", path.c_str());
  // A new handle starts with a count of 1, which is this caller's reference, so only the cached
  // path above increments.
  auto* handle = new CSoundHandle(key.c_str(), buffers);
  m_pSoundCache->Add(key.c_str(), handle);
  return handle;
}

CSoundHandle* CSoundManager::KeepSound(CSoundHandle* handle) {
  if (handle)
    ++handle->m_iRefCount;
  return handle;
}

void CSoundManager::ReleaseSound(CSoundHandle* handle) {
  if (!handle || --handle->m_iRefCount > 0)
    return;
  // Removed before the delete, because the key belongs to the handle and the cache must not keep a
  // pointer to it.
  m_pSoundCache->Remove(handle->m_strName.c_str());
  delete handle;
}

void CSoundManager::Update() {
  for (auto* e = m_pMusicTable->GetNext(nullptr); e; e = m_pMusicTable->GetNext(e))
    e->value->Update();
}

void CSoundManager::DeleteAllMusic() {
  while (auto* entry = m_pMusicTable->GetNext(nullptr)) {
    // The pointer is copied first, as the entry is not to be used once Remove has run.
    CMusicStream* stream = entry->value;
    m_pMusicTable->Remove(entry->name.c_str());
    delete stream;
  }
}

void CSoundManager::PlayMusic(const char* name, int flag) {
  DeleteAllMusic();
  auto* stream = new CMusicStream(name);
  m_pMusicTable->Add(name, stream);
  stream->Play(true);
}

void CSoundManager::StopMusic() {
  if (auto* e = m_pMusicTable->GetNext(nullptr))
    e->value->Stop();
}

void CSoundManager::PauseMusic() {
  if (auto* e = m_pMusicTable->GetNext(nullptr))
    e->value->Pause();
}

void CSoundManager::ResumeMusic() {
  if (auto* e = m_pMusicTable->GetNext(nullptr))
    e->value->Resume();
}

void CSoundManager::SetMusicVolume(float left, float right) {
  m_fMusicLeft = std::clamp(left, 0.0f, 1.0f);
  m_fMusicRight = std::clamp(right, 0.0f, 1.0f);
  // The clamped levels are passed on before the loop, so that each stream applies the new ones;
  // 1.5 becomes 1.0 and -0.2 becomes 0.
  SetMusicLevels(m_fMusicLeft, m_fMusicRight);
  for (auto* e = m_pMusicTable->GetNext(nullptr); e; e = m_pMusicTable->GetNext(e))
    e->value->ApplyVolume();
}

// Effects already playing are not touched here.
void CSoundManager::SetSoundVolume(float left, float right) {
  m_fSoundLeft = std::clamp(left, 0.0f, 1.0f);
  m_fSoundRight = std::clamp(right, 0.0f, 1.0f);
  SetSoundLevels(m_fSoundLeft, m_fSoundRight);
}

void CSoundManager::StopAllSounds() {
  // Stop leaves the cache unchanged, so walking it meanwhile is fine, and every handle keeps its
  // references.
  for (auto* e = m_pSoundCache->GetNext(nullptr); e; e = m_pSoundCache->GetNext(e))
    if (e->value->IsPlaying())
      e->value->Stop(0);
}
