// The sound manager of a game mode: effects loaded once per name into a set of
// ten buffers and shared through reference-counted handles, the music streams
// (always played looping), and the user's effect and music levels. Each game mode
// gets a fresh manager (a CExtSoundManager) through g_pSoundManager. Main thread.
#pragma once
#include <string>

#include "Ostrel_src/CManager.h"
#include "Ostrel_src/CNameHash.h"

class CSoundDX;
class CSoundDeviceDX;
class CMusicStream;

// What a listener hears of each effect start (tests keep a log of them): the
// sound's name, whether it loops, and the left and right levels asked for.
struct SSoundStart {
  std::string name;
  bool looping;
  float left;
  float right;
};
// Every CSoundHandle::Play is told to the listener (null: nobody listens).
using SoundStartListener = void (*)(const SSoundStart& start, void* context);
void SetSoundStartListener(SoundStartListener listener, void* context);

// A shared effect. Made and filed by CSoundManager::GetSound; deleted by the last
// CSoundManager::ReleaseSound.
class CSoundHandle {
 public:
  CSoundHandle(const char* name, CSoundDX* buffers);
  ~CSoundHandle();
  CSoundHandle(const CSoundHandle&) = delete;
  CSoundHandle& operator=(const CSoundHandle&) = delete;

  // Plays on a free buffer: loop flag 0 loops, anything else plays once; the levels
  // are scaled by the user's effect levels. Returns 0.
  int Play(int loopFlag, float left, float right, int frequency);
  // Stops and rewinds every buffer of the set (the index is not used).
  void Stop(int bufferIndex);
  // While some buffer plays, sets the levels of the buffer last started. True.
  bool SetVolume(int bufferIndex, float left, float right);
  // While some buffer plays, sets the frequency of the buffer last started.
  void SetFrequency(int bufferIndex, int frequency);
  bool IsPlaying() const;
  // Plays again with the last loop flag at full level, when played before.
  void Restart();
  // Stops when playing, else forgets the last loop flag.
  void StopIfPlaying();

  int m_iRefCount = 1;
  std::string m_strName;  // the cache key
  CSoundDX* m_pSound;     // owned
  int m_iLoopFlag = -1;
};

class CSoundManager : public CManager {
 public:
  explicit CSoundManager(const char* folderPrefix);
  ~CSoundManager() override;
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // The handle of "<prefix><name>.wav", loaded on first use; a missing or broken
  // wave file is fatal, naming the file. Names are case-insensitive.
  CSoundHandle* GetSound(const char* name);
  // One more reference to a handle of this manager (null: nothing), for an owner
  // that must stop its sound after the resource it came from has gone; released
  // with ReleaseSound like any other.
  CSoundHandle* KeepSound(CSoundHandle* handle);
  void ReleaseSound(CSoundHandle* handle);
  void Flush() {}
  // Once per frame: lets every music stream loop.
  void Update();
  // Replaces whatever music plays with "<name>.wav", looping (the flag is not used).
  void PlayMusic(const char* name, int flag);
  void StopMusic();
  void PauseMusic();
  void ResumeMusic();
  void SetMusicVolume(float left, float right);
  void SetSoundVolume(float left, float right);
  void PauseAll() {}
  void ResumeAll() {}
  void StopAllSounds();

  float GetSoundLevelLeft() const { return m_fSoundLeft; }
  float GetSoundLevelRight() const { return m_fSoundRight; }
  float GetMusicLevelLeft() const { return m_fMusicLeft; }
  float GetMusicLevelRight() const { return m_fMusicRight; }
  CSoundHandle* FindSound(const char* name) { return m_pSoundCache->FindValue(name); }
  CMusicStream* FindMusic(const char* name) { return m_pMusicTable->FindValue(name); }

 private:
  void DeleteAllMusic();

  CNameHash<CSoundHandle>* m_pSoundCache;
  CNameHash<CMusicStream>* m_pMusicTable;
  CSoundDeviceDX* m_pDevice;
  float m_fSoundLeft = 1.0f;
  float m_fSoundRight = 1.0f;
  float m_fMusicLeft = 1.0f;
  float m_fMusicRight = 1.0f;
};

// The current game mode's sound manager (null between modes).
extern CSoundManager* g_pSoundManager;
