/*
 * Places twelve lilies on the lake, turns each one's swirl, works out the force on a boat that
 * comes near and takes a lily out of play when a boat reaches it. CLilyField owns the lilies
 * together with a pear effect and a turbulence effect, and keeps their indices in each lily so
 * that picking one switches off its own effects. CreateObjects has to come before Layout, which
 * puts the lilies into play; without it, updating, picking and drawing do nothing. A picked lily
 * stays in the array, fades out and waits for the next Layout.
 */
#include "minigames/boat/CLily.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/CModelInstance.h"
#include "effects/CMagicPear.h"
#include "effects/CTurbulence.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/property.h"
#include "scene/qwcamera.h"
#include "world/minimap.h"
#include "world/modelobj.h"
#include "world/path.h"

namespace {

constexpr float kLilyPi = 3.14159265f;

QVec3 ModelPosition(CAnimatedObj* model) {
  QVec3 p;
  model->GetPosition(&p);
  return p;
}

float DistanceSq(const QVec3& a, const QVec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

float RandomSign() { return RandomFloat(-1, 1) < 0 ? -1.0f : 1.0f; }

// ---- CLily ----

CLily::CLily() : m_fSwirlSpeed(RandomSign() * SWIRL_RATE) {
  m_pModel = new CAnimatedObj("lily", "lily", true);
  if (CModelInstance* model = m_pModel->GetModel()) {
    model->m_vScale = QVec3(MODEL_SCALE, MODEL_SCALE, MODEL_SCALE);
    if (auto* clip = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "lily"))
      model->AddTrack(clip->m_pAnimator, 1, 1, true, PLAY_FORWARD);
  }
  auto* properties = new CPropertySet;
  properties->Add("VisibleDistance", "2000");
  properties->Add("StartFade", "1500");
  m_pModel->SetPropertySet(properties);
}

CLily::~CLily() { delete m_pModel; }

// The early return keeps a second call with the same value from restarting the fade. Putting a
// lily back in play cuts short a fade still running.
void CLily::SetActive(bool on) {
  if (on == m_bActive)
    return;
  CActivator::SetActive(on);
  if (on) {
    m_pfnState = &CLily::StateSpin;
    m_fFadeTimer = 0;
  } else {
    m_pfnState = &CLily::StateSpinFade;
    m_fFadeTimer = m_fFadeTime;
  }
}

void CLily::Update(float dt) { (this->*m_pfnState)(dt); }

void CLily::StateSpin(float dt) { Rotate(dt); }

void CLily::StateSpinFade(float dt) {
  Rotate(dt);
  m_fFadeTimer -= dt;
  if (m_fFadeTimer < 0) {
    m_fFadeTimer = 0;
    m_pfnState = &CLily::StateSpin;
  }
}

// Turns the direction in the horizontal plane and keeps its length, since SwirlForce takes the dot
// product as a cosine and needs a unit vector.
void CLily::Rotate(float dt) {
  const float a = m_fSwirlSpeed * dt, c = std::cos(a), s = std::sin(a);
  const QVec3 d = m_vSwirlDir;
  m_vSwirlDir = QVec3(d.x * c - d.y * s, d.x * s + d.y * c, d.z);
}

bool CLily::PickTest(const QVec3& boat) {
  if (!m_bActive || DistanceSq(ModelPosition(m_pModel), boat) >= PICK_DISTANCE_SQ)
    return false;
  SetActive(false);
  return true;
}

QVec3 CLily::GetSwirlForce(const QVec3& boat) const { return m_bActive ? SwirlForce(boat) : QVec3(0, 0, 0); }

// The force acts along the line from the lily's centre to the boat. Its share a grows with the
// angle to the swirl direction: 0 when the boat lies along it, 0.5 at right angles and 1 when
// opposite.
QVec3 CLily::SwirlForce(const QVec3& boat) const {
  const QVec3 d(boat.x - m_vCentre.x, boat.y - m_vCentre.y, boat.z - m_vCentre.z);
  const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
  const float r = m_fSwirlRadius;
  // A boat exactly on the centre has no direction, and the division by its distance below would be
  // by zero.
  if (lengthSq > r * r || lengthSq == 0)
    return QVec3(0, 0, 0);
  const float c = std::sqrt(lengthSq);
  const QVec3 u(d.x / c, d.y / c, d.z / c);
  // The strength rises from 0 at the centre to 1 at 15% of the radius and falls back to 0 at the
  // rim. For r = 100, c = 7.5 gives sin(pi/4), about 0.71, c = 15 gives 1, and c = 57.5 gives
  // (cos(pi/2) + 1) / 2 = 0.5.
  const float l = c / r > 0.15f ? (std::cos((c - 0.15f * r) / (0.85f * r) * kLilyPi) + 1) * 0.5f
                                : std::sin(c / (0.15f * r) * kLilyPi / 2);
  const float dot = m_vSwirlDir.x * u.x + m_vSwirlDir.y * u.y + m_vSwirlDir.z * u.z;
  // Rounding can carry the dot product just past 1, where acos gives NaN, hence the clamp.
  const float a = std::acos(std::clamp(dot, -1.0f, 1.0f)) / kLilyPi;
  const float k = a * l * SWIRL_PUSH;
  return QVec3(u.x * k, u.y * k, u.z * k);
}

void CLily::PlaceAt(const QVec3& position) {
  m_pModel->SetPosition(position);
  m_vCentre = position;
}

void CLily::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  m_pModel->SetViewProjection(viewProjection, lights);
  m_pViewProjection = viewProjection;
}

void CLily::Draw() {
  if (m_bActive) {
    m_pModel->Draw(false, false, 128);
    return;
  }
  if (m_fFadeTimer <= 0)
    return;
  CModelInstance* model = m_pModel->GetModel();
  const SFadePose pose = GetFadePose();
  // The pose is put on the model for this one draw and taken off again. Left in place it would add
  // up frame by frame and shift the position that IsClear reads.
  const QVec3 position = model->m_vPosition, scale = model->m_vScale;
  const QMatrix rotation = model->m_mRotation;
  QMatrix spin, turned;
  MatrixRotationZ(&spin, pose.spin);
  MatrixMultiply(&turned, &rotation, &spin);
  model->m_mRotation = turned;
  model->m_vPosition = QVec3(position.x, position.y, position.z + pose.lift);
  model->m_vScale = QVec3(scale.x * pose.scale, scale.y * pose.scale, scale.z * pose.scale);
  m_pModel->SetAlpha(static_cast<uint8_t>(pose.alpha));
  m_pModel->Draw(false, false, 128);
  model->m_vPosition = position;
  model->m_mRotation = rotation;
  model->m_vScale = scale;
  m_pModel->SetAlpha(127);
}

CLily::SFadePose CLily::GetFadePose() const {
  // e runs from 1 to 0. Halfway, at 0.5, the lily is lifted by 40, turned by half a circle, scaled
  // to 0.75 and drawn with alpha 63, as 63.5 is truncated.
  const float e = m_fFadeTimer / m_fFadeTime;
  return {(1 - e) * 80, (1 - e) * 2 * kLilyPi, 0.5f + 0.5f * e, static_cast<int>(e * 127)};
}

// ---- CLilyField ----

void CLilyField::CreateObjects() {
  if (!m_bCreated) {
    for (CLily*& lily : m_pLilies)
      lily = new CLily;
    m_bCreated = true;
  }
  // A repeated call keeps the lilies but makes both effects anew. The indices stored in the lilies
  // belong to the old managers, so Layout has to follow.
  delete m_pPears;
  delete m_pTurbulence;
  m_pPears = new CMagicPearManager;
  m_pTurbulence = new CTurbulenceManager;
  auto* sound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "sorval_cvetok");
  m_pSndPick = sound ? sound->m_pSound : nullptr;
}

void CLilyField::Clear() {
  if (m_bCreated) {
    delete m_pTurbulence;
    delete m_pPears;
    m_pTurbulence = nullptr;
    m_pPears = nullptr;
    for (CLily*& lily : m_pLilies) {
      delete lily;
      lily = nullptr;
    }
    m_bCreated = false;
  }
  m_KeepClear.clear();
}

void CLilyField::AddKeepClear(const QVec3& position) { m_KeepClear.push_back(position); }

void CLilyField::ClearKeepClear() { m_KeepClear.clear(); }

// self is left out because the lily being moved still stands at its old place, which must not
// block a spot nearby.
bool CLilyField::IsClear(const QVec3& candidate, const CLily* self) const {
  const float minSq = MIN_SPACING * MIN_SPACING;
  for (const CLily* lily : m_pLilies)
    if (lily != self && DistanceSq(ModelPosition(lily->GetModel()), candidate) < minSq)
      return false;
  for (const QVec3& p : m_KeepClear)
    if (DistanceSq(p, candidate) < minSq)
      return false;
  return true;
}

void CLilyField::Layout(const CPathMesh& mesh) {
  if (!m_bCreated)
    return;
  m_pPears->Clear();
  m_pTurbulence->Clear();
  for (int q = 0; q < 4; ++q) {
    for (int k = 0; k < 3; ++k) {
      // Each quarter of the lake gets three lilies: q = 2, k = 1 is lily 7, with an angle between
      // 180 and 270 degrees.
      CLily* lily = m_pLilies[3 * q + k];
      // A lake too crowded for the rule would make the search endless: after a
      // bounded number of draws the last candidate over water is taken, or the
      // lily stays where it was.
      QVec3 place = ModelPosition(lily->GetModel());
      for (int draw = 0; draw < MAX_DRAWS; ++draw) {
        const float radius = RandomFloat(MIN_RADIUS, MAX_RADIUS);
        const float angle = RandomFloat(q * kLilyPi / 2, (q + 1) * kLilyPi / 2);
        const QVec3 candidate(radius * std::cos(angle), radius * std::sin(angle), 0);
        float height = 0;
        if (mesh.GetHeight(candidate, &height) < 0)
          continue;
        place = candidate;
        if (IsClear(candidate, lily))
          break;
      }
      lily->PlaceAt(place);
      const float x = RandomFloat(-1, 1), y = RandomFloat(-1, 1);
      const float length = std::sqrt(x * x + y * y);
      lily->SetSwirlDirection(length > 0 ? QVec3(x / length, y / length, 0) : QVec3(1, 0, 0));
      lily->SetActive(true);
      lily->m_iPear = m_pPears->AddPear(place);
      lily->m_iTurbulence = m_pTurbulence->Add(place);
    }
  }
  m_pPears->LoadTexture();
  m_pTurbulence->ClearState();
}

void CLilyField::Update(float dt, const QVec3& cameraPosition, const QVec3& cameraDirection) {
  if (!m_bCreated)
    return;
  for (CLily* lily : m_pLilies) {
    lily->Update(dt);
    const QVec3& d = lily->GetSwirlDirection();
    m_pTurbulence->SetDirection(lily->m_iTurbulence, QVec3(-d.x, -d.y, -d.z));
  }
  m_pPears->Update(dt, cameraPosition);
  m_pTurbulence->Update(dt, cameraPosition, cameraDirection);
}

void CLilyField::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  if (m_bCreated)
    for (CLily* lily : m_pLilies)
      lily->SetViewProjection(viewProjection, lights);
}

bool CLilyField::PickAt(const QVec3& boat, CMiniMap* minimap) {
  if (!m_bCreated)
    return false;
  // Stops at the first lily in reach, so one call picks one lily at most and another in reach
  // waits for the next call. The index as text is the icon name AddMiniMapIcons gave it.
  for (int i = 0; i < LILY_COUNT; ++i) {
    CLily* lily = m_pLilies[i];
    if (!lily->PickTest(boat))
      continue;
    if (minimap)
      minimap->RemoveIcon(std::to_string(i).c_str());
    m_pPears->DeactivateAt(lily->m_iPear);
    m_pTurbulence->DeactivateAt(lily->m_iTurbulence);
    if (m_pSndPick) {
      CQWCamera* camera = CQWCamera::GetCurrent();
      PlaySoundByDistance(m_pSndPick, lily->GetCentre(), camera ? camera->GetPosition() : lily->GetCentre());
    }
    return true;
  }
  return false;
}

// Picked lilies add nothing, as GetSwirlForce gives zero for them, and overlapping swirls add up.
QVec3 CLilyField::SwirlForceAt(const QVec3& position) const {
  QVec3 sum(0, 0, 0);
  if (m_bCreated)
    for (const CLily* lily : m_pLilies) {
      const QVec3 f = lily->GetSwirlForce(position);
      sum = QVec3(sum.x + f.x, sum.y + f.y, sum.z + f.z);
    }
  return sum;
}

CLily* CLilyField::FindNearest(const QVec3& position, const CLily* excluded) const {
  if (!m_bCreated)
    return nullptr;
  // Starts from the first lily, so with no active candidate the result is lily 0 even if it is
  // excluded or picked; null comes back only while there are no lilies. The limit 1e8 is a squared
  // distance, 10000 units.
  CLily* nearest = m_pLilies[0];
  float best = 1e8f;
  for (CLily* lily : m_pLilies) {
    if (lily == excluded || !lily->IsActive())
      continue;
    const float d = DistanceSq(ModelPosition(lily->GetModel()), position);
    if (d < best) {
      best = d;
      nearest = lily;
    }
  }
  return nearest;
}

int CLilyField::CountActive() const {
  int count = 0;
  if (m_bCreated)
    for (const CLily* lily : m_pLilies)
      count += lily->IsActive() ? 1 : 0;
  return count;
}

bool CLilyField::IsActive(int index) const {
  return m_bCreated && index >= 0 && index < LILY_COUNT && m_pLilies[index]->IsActive();
}

void CLilyField::AddMiniMapIcons(CMiniMap* minimap, CTexture* texture) {
  if (!m_bCreated)
    return;
  for (int i = 0; i < LILY_COUNT; ++i) {
    CAnimatedObj* model = m_pLilies[i]->GetModel();
    minimap->AddIcon(texture, 0.08f, &model->m_vPosition.x, &model->m_mRotation, std::to_string(i).c_str(), false);
  }
}

void CLilyField::Draw(const QMatrix* /*viewProjection*/) {
  if (m_bCreated)
    for (CLily* lily : m_pLilies)
      lily->Draw();
}

void CLilyField::DrawPears(const QMatrix& viewProjection) {
  if (m_pPears)
    m_pPears->Render(viewProjection);
}

void CLilyField::DrawTurbulence(const QMatrix& viewProjection) {
  if (m_pTurbulence)
    m_pTurbulence->Render(viewProjection);
}
