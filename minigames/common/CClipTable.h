// CClipTable: the clip sets the mini-games' characters switch between (Hit It's
// robot and Luna, the archery Luna, the invention Luna). Every model plays
// its own animator of a clip index; a cross-fade or a cut reaches all models at
// once so that the parts of one character stay in step. Main thread only.
#pragma once
#include <vector>

class CAnimator;
class CModelInstance;

class CClipTable {
 public:
  // The model plays clips[index]; `clips` outlives this set.
  void AddModel(CModelInstance* instance, CAnimator* const* clips) { m_Models.push_back({instance, clips}); }
  void Clear() { m_Models.clear(); }
  // Adds each animator as a paused track at time 0 (weight rate 1, start weight 1,
  // looping as `loops` says, forward); the instance keeps faded tracks.
  static void AddTracks(CModelInstance* instance, CAnimator* const* clips, const bool* loops, int count);

  // To another clip: the new one restarts at time 0 and fades in at +5 per second
  // from weight 0 in the given direction while the old one fades out at -5 per
  // second from weight 1; to the same clip only the direction changes.
  void CrossFadeTo(int from, int to, bool backwards);
  // The old clip paused; the new one from time 0 at full weight, forward.
  void CutTo(int from, int to);
  // The clip restarted from its beginning and unpaused.
  void Restart(int clip);
  void SetSpeed(int clip, float speed);

  // Of the first model: the clip's phase (0..1), seconds played, seconds left,
  // whether it has finished, its length at speed 1 (-1 or true without a model).
  float GetPhase(int clip) const;
  float GetElapsed(int clip) const;
  float GetTimeLeft(int clip) const;
  bool IsFinished(int clip) const;
  float GetLength(int clip) const;

 private:
  struct SModel {
    CModelInstance* instance;
    CAnimator* const* clips;
  };
  std::vector<SModel> m_Models;
};
