// The kitten game's signals: loading the six parts, their lights and their drawing.
#include "minigames/kitten/CSemaphores.h"

#include "Ostrel_src/CVFS.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"

// The order must match the enum LEFT to RIGHT_GREEN, which indexes both the names and the parts.
const char* const CSemaphores::PART_NAMES[PART_COUNT] = {"semaphore_left",  "semaphore_left_red",
                                                         "semaphore_left_green", "semaphore_right",
                                                         "semaphore_right_red",  "semaphore_right_green"};

bool CSemaphores::Load() {
  Unload();
  // The signals are optional: a game folder without their list plays without them.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(RESOURCE_LIST) : nullptr;
  if (!file)
    return false;
  g_pFileOpener->Close(file);
  m_bLoaded = g_pResManager && g_pResManager->LoadList(RESOURCE_LIST);
  if (!m_bLoaded)
    return false;
  // All models are looked up before the first part is made, so a failure has only the list to give
  // back.
  for (const char* name : PART_NAMES)
    if (!FindResource<CModelRes>(CResManager::GROUP_MODEL, name)) {
      g_pResManager->UnloadList(RESOURCE_LIST);
      m_bLoaded = false;
      return false;
    }
  QMatrix identity;
  MatrixIdentity(&identity);
  for (int i = 0; i < PART_COUNT; ++i) {
    m_apParts[i] = new CSemaphoreObj(PART_NAMES[i]);
    // The posts are solid; the models carry their own placement.
    m_apParts[i]->m_bAlpha = !(i == LEFT || i == RIGHT);
    m_apParts[i]->SetTransform(QVec3(0, 0, 0), QVec3(1, 1, 1), identity);
  }
  return true;
}

// Does nothing unless loaded, so Load and the destructor can call it at any time. The parts go
// before the list that holds their models.
void CSemaphores::Unload() {
  if (!m_bLoaded)
    return;
  for (CSemaphoreObj*& part : m_apParts) {
    delete part;
    part = nullptr;
  }
  g_pResManager->UnloadList(RESOURCE_LIST);
  m_bLoaded = false;
}

// A part's colour scales the light with 128 as neutral: a light of 100 on a part colour of 64
// gives 50. Both lights use the pair's first colour and differ in position and weight; the second
// colour serves as the posts' ambient. Without a camera the parts keep their last view-projection.
void CSemaphores::ApplyLights(CQWCamera* camera, const CLightPair& lights) {
  if (!m_bLoaded)
    return;
  for (int i = 0; i < PART_COUNT; ++i) {
    CSemaphoreObj* part = m_apParts[i];
    if (camera)
      part->SetViewProjection(&camera->GetViewProjection());
    const float* c = part->GetColor();
    const QVec3 colour(lights.m_vFirstColour.x * c[0] / 128, lights.m_vFirstColour.y * c[1] / 128,
                       lights.m_vFirstColour.z * c[2] / 128);
    const bool post = i == LEFT || i == RIGHT;
    const QVec3 ambient = post ? QVec3(lights.m_vSecondColour.x * c[0] / 128, lights.m_vSecondColour.y * c[1] / 128,
                                       lights.m_vSecondColour.z * c[2] / 128)
                               : QVec3(128, 128, 128);
    part->SetLights(lights.m_vFirstPosition, colour, lights.GetWeight(0), lights.m_vSecondPosition, colour,
                    lights.GetWeight(1), ambient);
  }
}

void CSemaphores::Render(CQWCamera* camera) {
  if (!m_bLoaded || !camera)
    return;
  for (CSemaphoreObj* part : m_apParts)
    part->SetViewProjection(&camera->GetViewProjection());
  // Each post is drawn before its light, because the post writes depth and the light is blended
  // over what is already there.
  m_apParts[LEFT]->DrawSemaphore();
  m_apParts[m_bLeftGreen ? LEFT_GREEN : LEFT_RED]->DrawSemaphore();
  m_apParts[RIGHT]->DrawSemaphore();
  m_apParts[m_bRightGreen ? RIGHT_GREEN : RIGHT_RED]->DrawSemaphore();
}
