// Rasterizing switched for a scope (Plat_SetRasterizing), the previous setting
// back at its end. The sample-game tests run their frames unrasterized; what reads
// pixels back draws its frames with rasterizing on. Header only.
#pragma once
#include "platform/d3d/PlatDevice.h"

class CRasterizing {
 public:
  explicit CRasterizing(bool on = true) : m_bWas(Plat_IsRasterizing()) { Plat_SetRasterizing(on); }
  ~CRasterizing() { Plat_SetRasterizing(m_bWas); }
  CRasterizing(const CRasterizing&) = delete;
  CRasterizing& operator=(const CRasterizing&) = delete;

 private:
  bool m_bWas;
};
