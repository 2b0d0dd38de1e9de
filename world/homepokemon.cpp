// Komi at home: his poses, his celebration of grown statistics and its particles.
#include "world/homepokemon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Ostrel_src/CModelInstance.h"
#include "game/CPerkTable.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "world/creaturepath.h"

namespace {

// Drives Komi as a state machine whose current state is a member function pointer called by
// Update. A pose changes only when its clip has finished, so the distance to Luna matters just at
// those moments. Growth against a stored snapshot of the statistics, or a changed perk count,
// interrupts the current state with a celebration, which also shows texts and restarts the
// particles. Update runs the state, then this check, then texts and particles, and renews the perk
// count last.
constexpr float kEmission[10] = {1.0f, 6.45f, 6.96f, 6.94f, 5.42f, 3.63f, 2.3f, 1.51f, 0.83f, 1.0f};
constexpr int kTextSize = 32;

CAnimator* Clip(CAnimatedObj* object, const char* folder, const char* name) {
  const std::string path = std::string("LunaHome\\Models\\") + folder + "\\" + name + ".ban";
  return AddAnimationTrack(object->GetModel(), path.c_str(), false);
}

CSoundRes* Sound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }

int PerkCount() {
  // Without a perk table the count stays 0, so no change is seen.
  CPerkTable* perks = CPerkTable::GetInstance();
  return perks ? perks->CountLearned() : 0;
}

}  // namespace

const char* const CHomePokemon::SIT_CLIPS[POSE_CLIPS] = {"komi_sitbreathe", "komi_sitlookaround", "komi_sitscratch",
                                                         "komi_sitscratchear"};
const char* const CHomePokemon::LIE_CLIPS[POSE_CLIPS] = {"komi_laybreathe", "komi_laylookaround", "komi_layscratch",
                                                         "komi_laystretch"};

CHomePokemon::CHomePokemon(CAnimatedObj* komi, CAnimatedObj* pillow, CFont* font, const QMatrix* viewProj,
                           CTexture* particleTexture, CTexture* trailTexture)
    : CCreature(komi), m_Texts(font, viewProj), m_pPillow(pillow), m_pViewProj(viewProj) {
  for (int i = 0; i < POSE_CLIPS; ++i) {
    m_apSit[i] = Clip(komi, "komi", SIT_CLIPS[i]);
    m_apLie[i] = Clip(komi, "komi", LIE_CLIPS[i]);
  }
  m_pSit = Clip(komi, "komi", "komi_sit");
  m_pLay = Clip(komi, "komi", "komi_lay");
  m_pLevelUp = Clip(komi, "komi", "komi_levelup");
  if (pillow && pillow->GetModel()) {
    pillow->GetModel()->m_bKeepTracks = 1;
    m_pPillowLevelUp = Clip(pillow, "padushka", "padushka_levelup");
  }

  m_Fire.SetParticleTexture(particleTexture);
  m_Fire.SetTrailTexture(trailTexture);
  m_Fire.Load("Particles\\fire.ptd");
  auto spline = std::make_unique<CSpline>();
  spline->Load("Particles\\Fx_Spline.spl");
  spline->Scale(QVec3(0.8f, 0.8f, 0.9f), QVec3(0, 0, 0));
  // The release gives up this function's ownership of the spline to the particle system.
  m_Fire.SetPathSpline(spline.release());
  m_Fire.SetUpdateType(1);
  // Both systems emit nothing until CheckCelebration raises their counts.
  m_Fire.SetEmitCount(0);
  m_Circle.SetParticleTexture(particleTexture);
  m_Circle.SetTrailTexture(trailTexture);
  m_Circle.Load("Particles\\circle.ptd");
  m_Circle.SetEmitCount(0);
  m_Emission.Build(10, kEmission, 0, 1, true, false);

  const CPetStats* pet = CPetStats::GetInstance();
  m_Snapshot = pet->Record();
  // Growth is measured from these values, so what Komi had before this object was made brings no
  // celebration.
  m_iSnapshotAgility = pet->GetTotalAgility();
  m_iSnapshotStrength = pet->GetTotalStrength();
  m_iSnapshotEndurance = pet->GetTotalEndurance();
  m_iSnapshotPerks = PerkCount();
  m_pSkillsUp = Sound("SkillsUp");
  m_pLevelUpSound = Sound("LevelUp");

  Model()->SetPaused(m_apSit[0], false);
  if (m_pPillowLevelUp) {
    CModelInstance* model = pillow->GetModel();
    model->SetPaused(m_pPillowLevelUp, false);
    model->SetFade(m_pPillowLevelUp, 1, 1);
    model->SetPhase(m_pPillowLevelUp, 1);
  }
}

CHomePokemon::~CHomePokemon() = default;

CModelInstance* CHomePokemon::Model() const { return m_pObject->GetModel(); }

// Any pointer not matched here reads as sitting. A new state needs its own branch, or
// CheckCelebration would fade the wrong clip.
CHomePokemon::EState CHomePokemon::GetState() const {
  if (m_pState == &CHomePokemon::StateLyingDown)
    return STATE_LYING_DOWN;
  if (m_pState == &CHomePokemon::StateLying)
    return STATE_LYING;
  if (m_pState == &CHomePokemon::StateSittingUp)
    return STATE_SITTING_UP;
  if (m_pState == &CHomePokemon::StateCelebrating)
    return STATE_CELEBRATING;
  return STATE_SITTING;
}

QVec3 CHomePokemon::Position() const { return Model()->m_vPosition; }

bool CHomePokemon::IsNear(const QVec3& luna) const {
  const QVec3 d = Position() - luna;
  // The comparison is strict: at exactly the sit distance Luna does not count as near.
  return std::sqrt(Vec3LengthSq(&d)) < m_fSitDistance;
}

// Touches just the clip being started; callers pause the one that ended. Setting the weight to 1
// also brings back a clip that a celebration had faded out.
void CHomePokemon::Play(CAnimator* clip) {
  CModelInstance* model = Model();
  model->SetPaused(clip, false);
  model->SetFade(clip, 1, 1);
  model->SetTime(clip, 0);
  model->SetPhase(clip, 0);
}

bool CHomePokemon::Finished(CAnimator* clip) { return IsTrackFinished(Model(), clip); }

// Avoids playing the same clip twice running. With four clips and current 1, the rolls 0, 1, 2, 3
// give 0, 2, 2, 3, so the clip after the current one comes about twice as often.
int CHomePokemon::OtherClip(int current) {
  int h = Plat_Rand() % POSE_CLIPS;
  if (h == current)
    h = (h + 1) % POSE_CLIPS;
  return h;
}

void CHomePokemon::StateSitting(const QVec3& luna) {
  if (!Finished(m_apSit[m_iSitClip]))
    return;
  Model()->SetPaused(m_apSit[m_iSitClip], true);
  // Lying clips do not follow directly: the lay clip bridges the poses, and StateLyingDown waits
  // for its end.
  if (!IsNear(luna)) {
    Play(m_pLay);
    m_pState = &CHomePokemon::StateLyingDown;
    return;
  }
  m_iSitClip = OtherClip(m_iSitClip);
  Play(m_apSit[m_iSitClip]);
}

// Luna's position is ignored here. If she comes back meanwhile, Komi still lies down and plays one
// lying clip before StateLying looks at her distance.
void CHomePokemon::StateLyingDown(const QVec3&) {
  if (!Finished(m_pLay))
    return;
  Model()->SetPaused(m_pLay, true);
  m_iLieClip = Plat_Rand() % POSE_CLIPS;
  Play(m_apLie[m_iLieClip]);
  m_pState = &CHomePokemon::StateLying;
}

void CHomePokemon::StateLying(const QVec3& luna) {
  if (!Finished(m_apLie[m_iLieClip]))
    return;
  Model()->SetPaused(m_apLie[m_iLieClip], true);
  if (IsNear(luna)) {
    Play(m_pSit);
    m_pState = &CHomePokemon::StateSittingUp;
    return;
  }
  m_iLieClip = OtherClip(m_iLieClip);
  Play(m_apLie[m_iLieClip]);
}

void CHomePokemon::StateSittingUp(const QVec3&) {
  if (!Finished(m_pSit))
    return;
  Model()->SetPaused(m_pSit, true);
  // Any clip will do, since the sit-up clip came in between and nothing can repeat directly.
  m_iSitClip = Plat_Rand() % POSE_CLIPS;
  Play(m_apSit[m_iSitClip]);
  m_pState = &CHomePokemon::StateSitting;
}

// Ends in sitting whatever pose was interrupted. If Luna is away, StateSitting sends Komi to lie
// down after one clip.
void CHomePokemon::StateCelebrating(const QVec3&) {
  if (!Finished(m_pLevelUp))
    return;
  Model()->SetPaused(m_pLevelUp, true);
  m_iSitClip = Plat_Rand() % POSE_CLIPS;
  Play(m_apSit[m_iSitClip]);
  m_pState = &CHomePokemon::StateSitting;
}

void CHomePokemon::Update(float dt, const QVec3& luna) {
  (this->*m_pState)(luna);
  // Running after the state step, a celebration overrides a pose change made in the same update.
  CheckCelebration();
  m_Texts.Update(dt);
  UpdateParticles();
  // Renewed on each update, after the check, so one change of the perk count triggers one
  // celebration.
  m_iSnapshotPerks = PerkCount();
}

void CHomePokemon::CheckCelebration() {
  const CPetStats* pet = CPetStats::GetInstance();
  const bool grew = pet->GetTotalAgility() > m_iSnapshotAgility || pet->GetTotalStrength() > m_iSnapshotStrength ||
                    pet->GetTotalEndurance() > m_iSnapshotEndurance;
  // A change of the perk count in either direction counts, but statistics must exceed the
  // snapshot. If strength drops from 10 to 8 and returns to 10 with no celebration between,
  // nothing happens; 11 triggers one.
  if (!grew && PerkCount() == m_iSnapshotPerks)
    return;
  // 1. The clip of the pose fades out.
  CAnimator* fading = nullptr;
  switch (GetState()) {
    case STATE_SITTING: fading = m_apSit[m_iSitClip]; break;
    case STATE_LYING: fading = m_apLie[m_iLieClip]; break;
    case STATE_SITTING_UP: fading = m_pSit; break;
    case STATE_LYING_DOWN: fading = m_pLay; break;
    case STATE_CELEBRATING: break;
  }
  CModelInstance* model = Model();
  // The pose clip loses weight at 2 per second while the celebration clip gains it at the same
  // rate, a cross-fade of half a second. A celebration that is already running has no pose clip to
  // fade and simply starts over.
  if (fading)
    model->SetFade(fading, -2, 1);
  // 2. The celebration clip fades in; the pillow plays its own.
  m_pState = &CHomePokemon::StateCelebrating;
  model->SetPaused(m_pLevelUp, false);
  model->SetFade(m_pLevelUp, 2, 0);
  model->SetTime(m_pLevelUp, 0);
  model->SetPhase(m_pLevelUp, 0);
  if (m_pPillow && m_pPillowLevelUp) {
    CModelInstance* pillow = m_pPillow->GetModel();
    pillow->SetPaused(m_pPillowLevelUp, false);
    pillow->SetFade(m_pPillowLevelUp, 1, 1);
    pillow->SetTime(m_pPillowLevelUp, 0);
    pillow->SetPhase(m_pPillowLevelUp, 0);
  }
  // 3. The texts.
  ShowGainTexts();
  // 4. The particles start afresh at Komi.
  const QVec3 p = Position();
  for (CParticleSystemEx* system : {&m_Fire, &m_Circle}) {
    system->SetEmitterPosition(p.x, p.y, p.z);
    system->KillAll();
  }
  m_Fire.SetEmitCount(1);
  m_Circle.SetEmitCount(60);
  // 5. The new statistics are the reference from now on.
  m_Snapshot = pet->Record();
  m_iSnapshotAgility = pet->GetTotalAgility();
  m_iSnapshotStrength = pet->GetTotalStrength();
  m_iSnapshotEndurance = pet->GetTotalEndurance();
}

// Must run before CheckCelebration renews the snapshot; afterwards each difference would be 0 and
// no text would appear.
void CHomePokemon::ShowGainTexts() {
  const CPetStats* pet = CPetStats::GetInstance();
  const QVec3 point = Position() + QVec3(0, 0, TEXT_RAISE);
  struct SGain {
    const char* phrase;
    int now, before;
  };
  const SGain gains[3] = {{"agility", pet->GetTotalAgility(), m_iSnapshotAgility},
                          {"strength", pet->GetTotalStrength(), m_iSnapshotStrength},
                          {"endurance", pet->GetTotalEndurance(), m_iSnapshotEndurance}};
  char text[kTextSize];
  // The first statistic that grew, in table order, gets the text. Strength going from 10 to 13
  // reads as the phrase followed by "+3 (13)".
  for (const SGain& gain : gains) {
    if (gain.now <= gain.before)
      continue;
    // The buffer takes 31 bytes and the terminator; snprintf cuts a longer text.
    std::snprintf(text, sizeof text, "%s +%d (%d)", CPhraseManager::GetInstance()->GetPhrase(gain.phrase),
                  gain.now - gain.before, gain.now);
    m_Texts.Show(text, point, 0, m_pSkillsUp);
    break;
  }
  const int level = pet->GetLevel();
  // The earlier level is recomputed from the stored statistics, so no level has to be kept in the
  // snapshot.
  const int before = CPetStats::ComputePetLevel(m_Snapshot.agility, m_Snapshot.strength, m_Snapshot.endurance);
  if (level > before) {
    std::snprintf(text, sizeof text, "%s +%d (%d)", CPhraseManager::GetInstance()->GetPhrase("level"),
                  level - before, level);
    // Both texts use the same point, so this one is delayed while the gain starts at once.
    m_Texts.Show(text, point, LEVEL_TEXT_DELAY, m_pLevelUpSound);
  }
}

void CHomePokemon::UpdateParticles() {
  // The pool size test also guards the division below.
  if (m_Circle.GetLiveCount() > 0 && m_Fire.GetPoolSize() > 0) {
    const float v = m_Emission.EvalBezier(static_cast<float>(m_Fire.GetLiveCount()) /
                                          static_cast<float>(m_Fire.GetPoolSize()));
    // The cast drops the fraction, so 6.9 emits 6. Negative values are held at 0 because the
    // unsigned cast would turn them into huge counts.
    m_Fire.SetEmitCount(static_cast<uint32_t>(std::max(0, static_cast<int>(v))));
    // The size shrinks as emission rises: 2200 at v = 0, 1650 at 3.5 and 0 at 7, just above the
    // table's peak of 6.96.
    m_Fire.SetSize(2200 * (1 - v * v / 49));
  }
  // The step is fixed per update and does not depend on dt.
  m_Fire.Update(PARTICLE_STEP);
  m_Circle.Update(PARTICLE_STEP);
}

void CHomePokemon::Render() {
  m_Texts.Render();
  if (!m_pViewProj)
    return;
  const QMatrix& vp = *m_pViewProj;
  // With row vectors, the first column of view x projection is the camera's right axis scaled by
  // the projection. Normalising removes the scale, and the length test avoids a division by zero.
  QVec3 right(vp._11, vp._21, vp._31);
  const float length = std::sqrt(Vec3LengthSq(&right));
  if (length > 0)
    right = right * (1 / length);
  m_Fire.Render(vp, right);
  m_Circle.Render(vp, right);
}
