// The kitten game's ground, tops, smokes and rail centre.
#include "minigames/kitten/CKittenLevel.h"

#include <cmath>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "effects/CSmokeFx.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "minigames/kitten/CSemaphores.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"

namespace {

// Runs the kitten game's scenery and the turning rail piece in its middle. Update spins the tops,
// moves the piece by key or on its own, and derives both signals and the shown angle from where
// the piece ended up; the rail state only steers the motion. SetSmoke stores an intensity that
// Update passes to both smokes, and a noticeable one also hands the piece to the player. Render
// draws the ground first, then the level objects and the rail piece, and gives the smokes to the
// shared renderer. The game object must outlive the level, whose destructor takes its objects out
// of it.
const char kKittenLevelFile[] = "kittenlevel";
constexpr float kKittenLevelTwoPi = 2 * CKittenLevel::PI;

QMatrix RotationZ(float angle) {
  QMatrix m;
  MatrixRotationZ(&m, angle);
  return m;
}

}  // namespace

CKittenLevel::CKittenLevel(CMiniGame* game, CQWCamera* camera, CSemaphores* semaphores)
    : m_pGame(game), m_pCamera(camera), m_pSemaphores(semaphores) {
  {
    // The ground reads its own texture and material folders; the ones set before
    // come back afterwards.
    const std::string textures = g_pTextureManager ? g_pTextureManager->GetPathPrefix() : "";
    // Both old paths are held as string copies, because the setters below replace the managers'
    // own values before the ground loads.
    const std::string materials = g_pShaderManager ? g_pShaderManager->GetFolder() : std::string();
    if (g_pTextureManager)
      g_pTextureManager->SetPathPrefix(GROUND_TEXTURES);
    if (g_pShaderManager)
      g_pShaderManager->SetFolder(GROUND_MATERIALS);
    // The ground's light is baked as it loads: a sun from above over a fair ambient.
    g_vStaticLightDir = QVec4(0, 0, 1, 0);
    g_vStaticAmbient = QVec4(0.6f, 0.6f, 0.6f, 1);
    g_vStaticDiffuse = QVec4(0.4f, 0.4f, 0.4f, 1);
    m_pGround = std::make_unique<CScene>(GROUND_FILE);
    if (g_pTextureManager)
      g_pTextureManager->SetPathPrefix(textures.c_str());
    if (g_pShaderManager)
      g_pShaderManager->SetFolder(materials.c_str());
  }

  m_pRailCenter = new CAnimatedObj("rail_center", "rail_center", true);
  m_pRailCenter->SetRotation(RotationZ(m_fRailShownAngle));

  if (!m_cLoader.LoadBlv(LEVEL_FILE))
    OSTREL_FATAL_AT(kKittenLevelFile, 101, "m_cLoader's Load() failed");
  m_cLoader.AddObjectsToGame(m_pGame);
  // The objects are committed before the tops are looked up by name in the game.
  m_pGame->CommitObjects();
  for (int i = 0; i < TOP_COUNT; ++i) {
    const std::string name = "top" + std::to_string(i + 1);
    // A top that is missing or is not an animated object becomes null here, and Update skips it.
    m_apTops[i] = dynamic_cast<CAnimatedObj*>(m_pGame->FindObjectByName(name.c_str()));
  }

  const QVec3 left = FindSmokePosition("SmokePos", "0");
  const QVec3 right = FindSmokePosition("SmokePos", "1");
  // The two smokes mirror each other: 28 and 13 change sign between them. Both start with a rate
  // of 0 and emit nothing until SetSmoke raises the intensity.
  m_apSmoke[0] = new CSmokeFx(300, 3, -28, 0, 25, 13, 0, 0, "smoke_black", 3, 3);
  m_apSmoke[1] = new CSmokeFx(300, 3, 28, 0, 25, -13, 0, 0, "smoke_black", 3, 3);
  m_apSmoke[0]->SetEmitRate(0);
  m_apSmoke[0]->SetPosition(left.x, left.y, left.z);
  m_apSmoke[1]->SetEmitRate(0);
  m_apSmoke[1]->SetPosition(right.x, right.y, right.z);

  m_pSndCenterFixed = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "CenterFixed");
}

CKittenLevel::~CKittenLevel() {
  delete m_apSmoke[0];
  delete m_apSmoke[1];
  if (m_pGame) {
    // The clone list has to be walked before Clear, and the game must let go of these objects
    // before the loader drops them.
    for (CSceneClone* clone : m_cLoader.GetClones())
      m_pGame->RemoveObject(clone->object);
    m_pGame->CommitObjects();
  }
  m_cLoader.Clear();
  delete m_pRailCenter;
}

void CKittenLevel::Reset() {
  m_eRailState = CRS_ROTATED;
  // Takes the piece away from the player again; keys do nothing until SetSmoke next gets at least
  // 0.01.
  m_bManual = false;
  m_fRailAngle = m_fRailShownAngle = CENTER_ROTATED;
  m_fCenterSmokeIntensity = 0;
  m_apSmoke[0]->SetEmitRate(0);
  m_apSmoke[1]->SetEmitRate(0);
  m_bRotate = false;
  m_bTrainInCentre = m_bTrainStopped = false;
  m_Gesture.Clear();
}

void CKittenLevel::SetSmoke(float intensity) {
  m_fCenterSmokeIntensity = intensity;
  // Sticky: a later intensity of 0 stops the smoke but leaves the player in control.
  if (intensity >= 0.01f)
    m_bManual = true;
}

float CKittenLevel::GetRotation() const {
  // 0 at CENTER_NORMAL and 1 at CENTER_ROTATED. It is not clamped, so an angle past CENTER_ROTATED
  // gives more than 1.
  return (m_fRailShownAngle - CENTER_NORMAL) / (CENTER_ROTATED - CENTER_NORMAL);
}

bool CKittenLevel::IsLeftGreen() const { return m_pSemaphores && m_pSemaphores->IsLeftGreen() == 1; }
bool CKittenLevel::IsRightGreen() const { return m_pSemaphores && m_pSemaphores->IsRightGreen() == 1; }

QVec3 CKittenLevel::FindSmokePosition(const char* property, const char* value) const {
  if (!property || !value)
    return QVec3(0, 0, 0);
  std::vector<CSceneDummy*> found;
  // No match falls back to the origin, so a level without the dummy still loads; with several
  // matches the first one counts.
  if (m_cLoader.FindDummiesByProperty(property, value, &found) <= 0 || found.empty())
    return QVec3(0, 0, 0);
  return found.front()->position;
}

void CKittenLevel::Update(const CFrameTime& time) {
  m_fTime = time.time;
  for (int i = 0; i < TOP_COUNT; ++i) {
    CAnimatedObj* top = m_apTops[i];
    if (!top)
      continue;
    // top2, top4 and top6 spin the other way.
    const float turn = (i % 2 ? -2.0f : 2.0f) * time.dt;
    const QMatrix spin = RotationZ(turn);
    QMatrix rotation;
    // The small turn is multiplied onto the top's present rotation, so the spin adds up from frame
    // to frame at 2 radians a second.
    MatrixMultiply(&rotation, &top->m_mRotation, &spin);
    top->SetRotation(rotation);
  }
  UpdateRailCenter(time);
  if (m_pCamera) {
    QVec3 target;
    m_pCamera->GetTargetPoint(&target);
    for (CSmokeFx* smoke : m_apSmoke) {
      smoke->SetEmitRate(m_fCenterSmokeIntensity);
      smoke->Update(m_pCamera->GetPosition(), target, m_pCamera->GetViewProjection(), time.dt);
    }
  }
}

void CKittenLevel::HandleInput(float dt) {
  // The piece must not turn under a moving train: with the train in the centre, keys work only
  // once it has stopped.
  if (!m_bManual || !m_bInputEnabled || (m_bTrainInCentre && !m_bTrainStopped))
    return;
  m_Gesture.AddDelta(0, 0);
  float turn = 0;
  if (g_KeysKitten.RotateLeft && g_KeysKitten.RotateLeft->IsDown())
    turn = 10 * dt;
  // Assigned, not added, so right wins when both keys are held.
  if (g_KeysKitten.RotateRight && g_KeysKitten.RotateRight->IsDown())
    turn = -10 * dt;
  // Works out at 1 radian a second: with dt 0.02 the turn is 0.2 and the angle moves by 0.02. The
  // angle changes in any rail state, while m_bRotate below is set only when leaving a rest in the
  // matching direction.
  m_fRailAngle += turn * 0.1f;
  if (turn != 0 && ((m_eRailState == CRS_ROTATED && turn > 0) || (m_eRailState == CRS_NORMAL && turn < 0)))
    m_bRotate = true;
}

bool CKittenLevel::IsNear(float rest) const {
  // A fifth of the way between the two rests, so the bands directly around them cannot overlap.
  const float tolerance = 0.2f * std::fabs(CENTER_ROTATED - CENTER_NORMAL);
  // The full-turn test catches angles just below the rest after wrapping: CENTER_NORMAL - 0.01 is
  // stored as CENTER_NORMAL + 2 pi - 0.01 and still counts as near. The last test accepts the
  // piece turned by half a circle.
  return std::fabs(m_fRailAngle - rest) <= tolerance || std::fabs(m_fRailAngle - rest - kKittenLevelTwoPi) <= tolerance ||
         std::fabs(m_fRailAngle - rest - PI) <= tolerance;
}

void CKittenLevel::UpdateRailCenter(const CFrameTime& time) {
  const float dt = time.dt;
  const float tolerance = 0.2f * std::fabs(CENTER_ROTATED - CENTER_NORMAL);
  const float before = m_fRailAngle;
  switch (m_eRailState) {
    case CRS_NORMAL:
      HandleInput(dt);
      if (m_bRotate) {
        m_eRailState = CRS_ROTATING_TO_ROTATED;
        m_bRotate = false;
      }
      break;
    case CRS_ROTATED:
      HandleInput(dt);
      if (m_bRotate) {
        m_eRailState = CRS_ROTATING_TO_NORMAL;
        m_bRotate = false;
      }
      break;
    case CRS_ROTATING_TO_NORMAL:
      if (m_bManual) {
        HandleInput(dt);
        // Under manual control the direction really moved decides the state, so reversing the keys
        // reverses the state too.
        if (m_fRailAngle > before)
          m_eRailState = CRS_ROTATING_TO_ROTATED;
      } else {
        m_fRailAngle -= dt * ROTATE_SPEED;
      }
      // Runs after the direction check, so close to the rest it overrides a switch just made. The
      // angle is not yet wrapped here, so a small overshoot below CENTER_NORMAL still counts as
      // arrived.
      if (std::fabs(m_fRailAngle - CENTER_NORMAL) <= tolerance ||
          std::fabs(m_fRailAngle - CENTER_NORMAL - PI) <= tolerance) {
        m_eRailState = CRS_NORMAL;
        m_bRotate = false;
      }
      break;
    case CRS_ROTATING_TO_ROTATED:
      if (m_bManual) {
        HandleInput(dt);
        if (m_fRailAngle < before)
          m_eRailState = CRS_ROTATING_TO_NORMAL;
      } else {
        m_fRailAngle += dt * ROTATE_SPEED;
      }
      if (IsNear(CENTER_ROTATED)) {
        m_eRailState = CRS_ROTATED;
        m_bRotate = false;
      }
      break;
  }

  // Keeps the angle from CENTER_NORMAL up to one full turn above it, the range IsNear relies on.
  // One correction is enough while a frame turns the piece by less than a full circle.
  if (m_fRailAngle >= CENTER_NORMAL + kKittenLevelTwoPi)
    m_fRailAngle -= kKittenLevelTwoPi;
  if (m_fRailAngle < CENTER_NORMAL)
    m_fRailAngle += kKittenLevelTwoPi;

  // The signals follow the angle alone: green only on the loop the piece joins.
  const bool leftWasGreen = IsLeftGreen();
  // Both old signals are read before they are cleared, so that the sound marks the change to green
  // and does not restart on each frame the piece rests.
  const bool rightWasGreen = IsRightGreen();
  if (m_pSemaphores) {
    m_pSemaphores->SetLeftGreen(0);
    m_pSemaphores->SetRightGreen(0);
  }
  // Only the shown angle snaps to a rest. Were m_fRailAngle snapped as well, the small turn of
  // each frame would be undone and the player could never leave the tolerance band.
  m_fRailShownAngle = m_fRailAngle;
  if (IsNear(CENTER_NORMAL)) {
    if (m_pSemaphores)
      m_pSemaphores->SetRightGreen(1);
    if (!rightWasGreen && m_pSndCenterFixed)
      m_pSndCenterFixed->Play(1, 1.0f);
    // Also used for the half-turned piece, so GetRotation reports 0 there as well.
    m_fRailShownAngle = CENTER_NORMAL;
  } else if (IsNear(CENTER_ROTATED)) {
    if (m_pSemaphores)
      m_pSemaphores->SetLeftGreen(1);
    if (!leftWasGreen && m_pSndCenterFixed)
      m_pSndCenterFixed->Play(1, 1.0f);
    m_fRailShownAngle = CENTER_ROTATED;
  }
  m_pRailCenter->SetRotation(RotationZ(m_fRailShownAngle));
}

void CKittenLevel::Render(CQWCamera* camera, CLightPair* lights, const CFrameTime& time) {
  if (!camera)
    return;
  const QMatrix& viewProjection = camera->GetViewProjection();
  SetBlendOpaque();
  SetZBufferState(true, true);
  SetZFunc(5);  // greater-or-equal: the depth buffer is cleared to 0
  if (m_pGround && m_pGround->m_pMesh)
    m_pGround->m_pMesh->Draw(&viewProjection);

  const QVec3 eye = camera->GetPosition();
  QVec3 target;
  camera->GetTargetPoint(&target);
  // Rebuilt from this frame's camera before the loader calls below, which all take it.
  m_Frustum.Build(*camera);
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  m_cLoader.RenderNiceObjects(renderer, eye, target, viewProjection, time.dt, &m_Frustum);
  m_cLoader.RenderGrass(renderer, eye, target, viewProjection, time.dt, &m_Frustum);
  m_cLoader.RenderStaticQuads(renderer, eye, target, viewProjection, time.dt, &m_Frustum);
  m_cLoader.RenderButterflies(renderer, eye, target, viewProjection, time.dt, &m_Frustum);

  m_pRailCenter->SetViewProjection(&viewProjection, lights);
  m_pRailCenter->Draw(false, false, 128);
  renderer->Push(m_apSmoke[0]);
  renderer->Push(m_apSmoke[1]);
}
