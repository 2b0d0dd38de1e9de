// Light pairs and the object light constants.
#include "scene/lightpair.h"

#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDevice.h"

// Holds an object's two lights and turns them into five shader rows in the object's own space. Set
// or the public fields fill the pair, ComputeObjectLightConstants does the arithmetic without
// touching the device, and SetObjectLightConstants sends its result.
void CLightPair::Set(const QVec3& position, const QVec3& firstColour, const QVec3& secondColour) {
  m_vFirstPosition = m_vSecondPosition = position;
  m_fFirstWeight = 1;
  m_fSecondWeight = 0;
  m_vFirstColour = firstColour;
  m_vSecondColour = secondColour;
}

void ComputeObjectLightConstants(float out[5][4], const CLightPair& lights, const QVec3& position,
                                 const QMatrix& rotation, uint8_t level) {
  QMatrix toObject;  // the inverse of a pure rotation
  // The transpose inverts a rotation only; a scale in `rotation` would change the length of the
  // directions normalised below.
  MatrixTranspose(&toObject, &rotation);
  const QVec3* targets[2] = {&lights.m_vFirstPosition, &lights.m_vSecondPosition};
  for (int k = 0; k < 2; ++k) {
    QVec3 d = *targets[k] - position;
    Vec3Normalize(&d, &d);
    Vec3TransformCoord(&d, &d, &toObject);
    out[k][0] = d.x;
    out[k][1] = d.y;
    out[k][2] = d.z;
    out[k][3] = 1;
  }
  const QVec3 first = lights.m_vFirstColour / 128.0f, second = lights.m_vSecondColour / 128.0f;
  // A colour of 128 gives 1.0 and a level of 64 gives 0.5. The last row repeats the second colour
  // to carry the level.
  const float rows[3][4] = {{first.x, first.y, first.z, 0},
                            {second.x, second.y, second.z, 0},
                            {second.x, second.y, second.z, static_cast<float>(level) / 128.0f}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      out[2 + r][c] = rows[r][c];
}

void SetObjectLightConstants(const CLightPair& lights, const QVec3& position, const QMatrix& rotation, uint8_t level) {
  float constants[5][4];
  ComputeObjectLightConstants(constants, lights, position, rotation, level);
  if (g_Engine.pDevice)
    g_Engine.pDevice->SetVertexShaderConstantF(36, &constants[0][0], 5);
}
