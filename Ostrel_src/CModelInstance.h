// Model instances: one shared model shown at its own position, scale and rotation,
// playing any number of animation tracks. Every frame the instance blends its
// tracks into a pose of the model's bones, hands the animation events of the frame
// to its event handler, builds the skinning matrices and draws the model's meshes.
// Tracks are found and driven by the animator they play. The pose lives in the
// shared model, so an instance updates and draws in one step before another
// instance of the same model updates. Main thread only.
#pragma once
#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CObjectList.h"
#include "platform/d3d/PlatMath.h"

class CAnimationTrack;
class CCollidable;

// Receives the animation events of an instance's tracks.
class CAnimationEventHandler {
 public:
  virtual ~CAnimationEventHandler() = default;
  virtual void OnAnimationEvent(CAnimationTrack* track, int id) = 0;
};

// One bone a track drives, with the animator's attachment for it (owned by the track).
struct SBoneBinding {
  CBone* bone;
  CAttachedInfo* attachment;
};

enum { PLAY_FORWARD = 0, PLAY_BACKWARD = 1, PLAY_FROZEN = 2 };

// One playing animation. Its clock reads (game time - start time) x speed.
class CAnimationTrack {
 public:
  CAnimationTrack(CAnimator* animator, float weight, float fadeRate, bool loop, int playMode);
  // Deletes the attachments.
  ~CAnimationTrack();
  CAnimationTrack(const CAnimationTrack&) = delete;
  CAnimationTrack& operator=(const CAnimationTrack&) = delete;

  // Track time from the game time (nothing while stopped).
  void UpdateTime();
  // Sets the animator's time (queuing its events) and blends it into the bound bones.
  void Apply();
  // Moves the start time so the clock reads the current time.
  void SyncStartTime();

  void SetPhase(float fraction);
  float GetPhase();
  void SetTime(float seconds);
  void SetTimeFromEnd(float seconds);
  void SetPlayMode(int mode);
  void SetSpeed(float speed);
  // Stops or resumes; a resumed track continues from the time at which it stopped.
  void SetPaused(bool paused);
  void SetLooping(bool loop);
  void SetFadeRate(float rate) { m_fFadeRate = rate; }
  float GetFadeRate() const { return m_fFadeRate; }
  void SetWeight(float weight) { m_fWeight = weight; }
  float GetWeight() const { return m_fWeight; }
  float GetDuration();
  float GetElapsedTime() const;
  float GetTimeLeft();
  int GetPlayMode() const { return m_iPlayMode; }
  float GetSpeed() const { return m_fSpeed; }
  bool IsLooping() const { return m_bLoop; }
  bool IsPaused() const { return m_bStopped; }
  CAnimator* GetAnimator() const { return m_pAnimator; }

  int m_iPlayMode;
  bool m_bLoop;
  float m_fStartTime;
  float m_fSpeed = 1;
  float m_fPreviousTime = -1;
  float m_fTime = 0;
  float m_fWeight;
  float m_fFadeRate;
  bool m_bStopped = false;
  std::vector<SBoneBinding> m_bindings;
  CAnimator* m_pAnimator;  // not owned
};

using CTrackList = CObjectList<CAnimationTrack>;

class CModelInstance {
 public:
  // Shows the model without taking a reference; with `offsetBone` the instance gets
  // its own extra bone "$OFFSET$".
  explicit CModelInstance(CModel* model, bool offsetBone = false);
  // Takes the model from the model cache by name and owns that reference.
  CModelInstance(const char* modelName, bool offsetBone);
  // Deletes every track and the offset bone; releases an owned model.
  ~CModelInstance();
  CModelInstance(const CModelInstance&) = delete;
  CModelInstance& operator=(const CModelInstance&) = delete;

  // Blends the tracks into the model's bones, delivers events, builds the bone matrices.
  void Update();
  // The same without stepping the tracks' fades: the bones posed at the current time
  // with the weights as they stand, for reading a bone between two updates.
  void Pose();
  // Draws the model at the instance's scale, rotation and position under `parent`
  // (the view-projection matrix): updates first when asked, hands the bones'
  // collision spheres to the collision manager for `owner`, then draws every mesh
  // whose palette holds at most 4 bones with its bone matrices in c0..c15.
  void Draw(const QMatrix* parent, CCollidable* owner = nullptr, bool updateFirst = true);

  // Track operations by animator; all reach the first track that plays it.
  CAnimationTrack* FindTrack(CAnimator* animator);
  void AddTrack(CAnimator* animator, float fadeRate, float startWeight, bool loop, int playMode);
  bool RemoveTrack(CAnimator* animator);
  // Cross-fade: at full start weight replaces every track; below it fades every
  // track out at `fadeRate` while the new one fades in.
  void Play(CAnimator* animator, float fadeRate, float startWeight, bool loop, int playMode);
  // The weight is set only when it is 0 or more.
  void SetFade(CAnimator* animator, float fadeRate, float weight);
  void SetPaused(CAnimator* animator, bool paused);
  bool IsPaused(CAnimator* animator);  // true without a track
  void SetPlayMode(CAnimator* animator, int mode);
  int GetPlayMode(CAnimator* animator);  // 2 without a track
  void SetSpeed(CAnimator* animator, float speed);
  float GetSpeed(CAnimator* animator);  // -1 without a track
  void SetPhase(CAnimator* animator, float fraction);
  float GetPhase(CAnimator* animator);  // -1 without a track
  void SetTime(CAnimator* animator, float seconds);
  void SetTimeFromEnd(CAnimator* animator, float seconds);
  float GetElapsedTime(CAnimator* animator);  // -1 without a track
  float GetDuration(CAnimator* animator);     // -1 without a track
  float GetTimeLeft(CAnimator* animator);     // -1 without a track
  void SetLooping(CAnimator* animator, bool loop);
  bool IsLooping(CAnimator* animator);  // false without a track

  CModel* m_pModel;
  bool m_bOwnsModel = false;
  CBone* m_pOffsetBone = nullptr;
  CAnimationEventHandler* m_pEventHandler = nullptr;  // not owned
  // Light direction 1, direction 2, colour 1, colour 2, ambient (static instances only).
  QVec4 m_avLights[5];
  QVec3 m_vPosition{0, 0, 0};
  QVec3 m_vScale{1, 1, 1};
  QMatrix m_mRotation;
  QMatrix m_mWorld;
  CTrackList m_tracks;
  // When set, tracks that fade out or are cut by Play stay in the list, stopped.
  int m_bKeepTracks = 0;

 private:
  void DeleteTrack(CAnimationTrack* track);
  void ForEachBone(void (*step)(CBone*));

 protected:
  // World := scale x rotation x translation; returns world x parent.
  QMatrix BuildWorld(const QMatrix* parent);
  // Begin, Draw, End of the mesh's material.
  static void DrawMesh(CModelMesh* mesh);
};

// Meshes whose palette holds more bones than this are not drawn.
constexpr int MAX_PALETTE_BONES = 4;

// An instance of a static object: no tracks; lighting constants instead of bones.
class CStaticModelInstance : public CModelInstance {
 public:
  explicit CStaticModelInstance(CModel* model);

  void SetTransform(const QVec3& position, const QVec3& scale, const QMatrix& rotation);
  // Directions from the instance to the two lights, colours on the 0..128 scale.
  void SetLights(const QVec3& light1, const QVec3& colour1, float unused1, const QVec3& light2,
                 const QVec3& colour2, float unused2, const QVec3& ambient);
  // Sends the lights to c36..c40 and draws the meshes; no bone matrices are sent.
  void Draw(const QMatrix* parent);
};

// Copies the first three floats of any record into the vector; returns the vector.
QVec3* CopyVector3(QVec3* out, const float* source);
