// The sprite-sheet flip-book quad.
#include "effects/CSpriteSheetQuad.h"

#include <algorithm>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "game/CUVGrid.h"
#include "scene/qwcamera.h"

// A negative frameCount means every cell: 4 columns and 4 rows give 16 frames. The size goes back
// to 0, so the quad is a single point until a width and height are set.
void CSpriteSheetQuad::Init(CTexture* texture, CQWCamera* camera, int columns, int rows, int frameCount) {
  m_pTexture = texture;
  m_pCamera = camera;
  m_iColumns = columns;
  m_iRows = rows;
  m_iFrameCount = frameCount < 0 ? columns * rows : frameCount;
  m_fFrameRate = DEFAULT_FRAME_RATE;
  m_fCycle = static_cast<float>(m_iFrameCount) / m_fFrameRate;
  m_bPlaying = false;
  m_fTime = 0;
  m_fFramePosition = 0;
  m_iFrame = 0;
  m_vCentre = QVec3(0, 0, 0);
  m_fWidth = m_fHeight = 0;
  m_byAlpha = 128;
  m_iPlane = 2;
}

// The elapsed time is kept, so a change during a run jumps: 16 frames at 8 fps are at frame 8
// after one second, but at 16 fps the cycle is 1 second and the next Update ends the run.
void CSpriteSheetQuad::SetFrameRate(float fps) {
  m_fFrameRate = fps;
  m_fCycle = static_cast<float>(m_iFrameCount) / fps;
}

void CSpriteSheetQuad::Play(bool restart) {
  // Without frames a run would divide by a zero cycle.
  if (m_iFrameCount <= 0)
    return;
  // A run in progress goes on undisturbed unless restart is set. The frame and corners are
  // refreshed only by the next Update.
  if (!m_bPlaying || restart) {
    m_bPlaying = true;
    m_fTime = 0;
  }
}

void CSpriteSheetQuad::Update(float dt) {
  if (!m_bPlaying)
    return;
  // The end is tested and the frame chosen before dt is added, so the first Update after Play
  // shows frame 0 however long dt is. Clearing m_bPlaying also hides the quad, since Render tests
  // it.
  if (m_fTime >= m_fCycle) {
    m_fTime = 0;
    m_bPlaying = false;
    return;
  }
  // With 16 frames in a 2-second cycle, 1.3 seconds gives position 10.4 and frame 10.
  m_fFramePosition = m_fTime / m_fCycle * static_cast<float>(m_iFrameCount);
  m_iFrame = static_cast<int>(m_fFramePosition);
  if (m_iFrame >= m_iFrameCount)
    m_iFrame = 0;
  BuildCorners();
  m_fTime += dt;
}

// The corners run top left, top right, bottom right, bottom left, matching the uv table in Render.
// Plane 0 spans x and y, plane 1 y and z, and other values x and z.
void CSpriteSheetQuad::BuildCorners() {
  const float w = m_fWidth / 2, h = m_fHeight / 2;
  switch (m_iPlane) {
    case 0:
      m_avCorners[0] = QVec3(-w, h, 0);
      m_avCorners[1] = QVec3(w, h, 0);
      m_avCorners[2] = QVec3(w, -h, 0);
      m_avCorners[3] = QVec3(-w, -h, 0);
      break;
    case 1:
      m_avCorners[0] = QVec3(0, -w, h);
      m_avCorners[1] = QVec3(0, w, h);
      m_avCorners[2] = QVec3(0, w, -h);
      m_avCorners[3] = QVec3(0, -w, -h);
      break;
    default:
      m_avCorners[0] = QVec3(-w, 0, h);
      m_avCorners[1] = QVec3(w, 0, h);
      m_avCorners[2] = QVec3(w, 0, -h);
      m_avCorners[3] = QVec3(-w, 0, -h);
      break;
  }
  for (QVec3& corner : m_avCorners)
    corner = corner + m_vCentre;
}

void CSpriteSheetQuad::Render(bool additive) {
  if (!m_bPlaying || !m_pTexture || !m_pCamera)
    return;
  // Negative values are raised to 0 first, as the unsigned casts would turn them into huge
  // numbers.
  const CUVGrid grid(static_cast<uint32_t>(std::max(m_iColumns, 0)), static_cast<uint32_t>(std::max(m_iRows, 0)));
  const uint32_t frame = static_cast<uint32_t>(std::max(m_iFrame, 0));
  const float cw = grid.GetCellWidth(), ch = grid.GetCellHeight();
  const float uL = grid.GetCellU(frame), vT = grid.GetCellV(frame);
  // The top edge moves down one texel, off the cell above.
  const int texels = m_pTexture->GetHeight();
  // A texture 256 texels high moves the edge by 1/256; a height of 0 leaves it in place instead of
  // dividing by zero.
  const float top = vT + (texels > 0 ? 1.0f / static_cast<float>(texels) : 0.0f);
  const int alpha = std::min<int>(m_byAlpha, 127);

  SetTransformMatrix(&m_pCamera->GetViewProjectionMatrix());
  // Without culling the quad can be seen from both sides.
  g_Engine.pDevice->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  if (additive) {
    SetBlendDestAlphaAdd();
    SetZBufferState(false, false);
  } else {
    SetBlendAlpha();
    SetZBufferState(true, false);
  }
  SetZFunc(5);
  // The batch takes v from the texture's bottom.
  const float uv[4][2] = {{uL, top}, {uL + cw, top}, {uL + cw, vT + ch}, {uL, vT + ch}};
  g_Triangle3D.Begin(m_pTexture, true);
  for (int i = 0; i < 4; ++i) {
    const float position[4] = {m_avCorners[i].x, m_avCorners[i].y, m_avCorners[i].z, 1};
    g_Triangle3D.AddVertex(uv[i][0], 1 - uv[i][1], position, 128, 128, 128, alpha);
  }
  g_Triangle3D.DrawFan();
}
