// CChatDisplay: what stands on screen around a chat's text: two black cinema bars
// and the portrait of whoever speaks (one of fourteen speakers or Luna) in that
// speaker's current mood. Moods persist between lines and chats. Main thread only.
#pragma once
#include <string>

class CTexture;

// Two untextured black bars (alpha on the 0..128 scale) across the 2D screen.
void DrawCinemaBars(int alpha);

class CChatDisplay {
 public:
  static constexpr int SPEAKER_COUNT = 14;
  static constexpr int MOOD_COUNT = 4;
  static constexpr int NO_PORTRAIT = -2;
  static constexpr int LUNA = -1;
  static const char* const kSpeakers[SPEAKER_COUNT];

  // Looks up every portrait ("<name>_angry" .. "_special", "luna_angry" ..
  // "_normal") in the texture group; a missing one stays none.
  CChatDisplay();

  // "Luna" -1, "Empty" -2, a speaker name its index; an unknown name changes nothing.
  void SetSpeaker(const char* name);
  void SetSpeakerMood(int mood);
  // Luna has no Special portrait: only moods below 3 are taken.
  void SetLunaMood(int mood);
  void Render();

  int GetSpeaker() const { return m_iSpeaker; }
  int GetSpeakerMood(int speaker) const { return m_aiMoods[speaker]; }
  int GetLunaMood() const { return m_iLunaMood; }
  // The portrait Render draws now, or null (none, or its texture is missing).
  CTexture* GetPortrait() const;

 private:
  CTexture* m_apPortraits[SPEAKER_COUNT][MOOD_COUNT] = {};
  int m_aiMoods[SPEAKER_COUNT];
  CTexture* m_apLuna[3] = {};
  int m_iLunaMood = 2;
  int m_iSpeaker = NO_PORTRAIT;
};
