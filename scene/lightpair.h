// Object light pairs: models are lit by two point lights at a time. A CLightPair
// holds them for one object or a whole game mode; SetObjectLightConstants turns a
// pair into the vertex-shader constants c36..c40 in the object's own space.
// Colours are on the 0..255 scale with 128 as full strength. Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"

class CLightPair {
 public:
  // Positions and colours 0, first weight 1, second weight 0.
  CLightPair() = default;

  // Both lights at `position`, weights 1 and 0, the two colours.
  void Set(const QVec3& position, const QVec3& firstColour, const QVec3& secondColour);
  void SetPositions(const QVec3& position) { m_vFirstPosition = m_vSecondPosition = position; }
  void SetSecondPosition(const QVec3& position) { m_vSecondPosition = position; }
  void SetWeights(float first, float second) {
    m_fFirstWeight = first;
    m_fSecondWeight = second;
  }
  float GetWeight(int light) const { return light == 0 ? m_fFirstWeight : m_fSecondWeight; }

  QVec3 m_vFirstPosition{0, 0, 0};
  QVec3 m_vSecondPosition{0, 0, 0};
  float m_fFirstWeight = 1;   // carried along; not sent to the shaders
  float m_fSecondWeight = 0;
  QVec3 m_vFirstColour{0, 0, 0};
  QVec3 m_vSecondColour{0, 0, 0};
};

// The five constants as SetObjectLightConstants sends them: c36, c37 the directions
// from the object toward its lights in object space (w 1); c38, c39 the colours / 128
// (w 0); c40 the second colour / 128 with w = level / 128.
void ComputeObjectLightConstants(float out[5][4], const CLightPair& lights, const QVec3& position,
                                 const QMatrix& rotation, uint8_t level);
// Computes the constants and writes them to c36..c40 of the device.
void SetObjectLightConstants(const CLightPair& lights, const QVec3& position, const QMatrix& rotation, uint8_t level);
