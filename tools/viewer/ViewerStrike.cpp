// The "strike" mode: a strike effect updated frame by frame on a clock of its own
// up to the chosen time, then drawn from the side.
#include "tools/viewer/ViewerStrike.h"
#include "tools/viewer/ViewerArgs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "combat/CKamehameStrikeFx.h"
#include "combat/CQuickKamehameStrikeFx.h"
#include "combat/CStrongKamehameStrikeFx.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"

namespace {

const char kStrikeList[] = "Combat\\Common\\Config\\res.xml";
// One simulated frame, in milliseconds.
constexpr int kViewerStrikeFrameMs = 16;

class CStrikeScene : public CViewerScene {
 public:
  CStrikeScene(const SViewerStrikeArgs& args, std::unique_ptr<CResManager> resources)
      : m_Args(args), m_pResources(std::move(resources)) {
    // The strike reads the game clock; this scene moves it frame by frame.
    m_uClockBase = Plat_TimeGetTime();
    Plat_SetMillisecondSource([this] { return m_uClockBase + m_uVirtualMs; });
    if (args.kind == 0)
      m_pStrike = std::make_unique<CQuickKamehameStrikeFx>(&m_mViewProjection);
    else if (args.kind == 1)
      m_pStrike = std::make_unique<CStrongKamehameStrikeFx>(&m_mViewProjection);
    else
      m_pStrike = std::make_unique<CMegaKamehameStrikeFx>(&m_mViewProjection);
    // Komi's phase times.
    m_pStrike->SetChargeTime(args.kind == 0 ? 0.9f : 1.7f);
    m_pStrike->SetFlightTime(args.kind == 0 ? 0.175f : 0.35f);
    m_pStrike->SetImpactTime(args.kind == 0 ? 0.5f : 1.0f);
    Restart();
  }
  ~CStrikeScene() override {
    m_pStrike.reset();
    Plat_SetMillisecondSource({});
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = (m_Args.from + m_Args.to) * 0.5f;
    QVec3 d = m_Args.to - m_Args.from;
    *radius = Vec3Length(&d) / 2 + 60;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    // In a window the strike repeats, with a pause after each.
    const int cycle = static_cast<int>(m_pStrike->GetTotalTime() * 1000) + 500;
    int target = static_cast<int>(m_Args.seconds * 1000) + static_cast<int>(timeMs);
    if (timeMs > 0)
      target %= cycle;
    if (target < m_iSimulatedMs) {
      Advance(cycle);
      Restart();
    }
    Advance(target);
    SideCamera();
    m_pStrike->Draw();
  }

 private:
  // Starts the strike at the clock's present reading, as the battle starts an attack.
  void Restart() {
    m_uVirtualMs += kViewerStrikeFrameMs;
    m_uRunStartMs = m_uVirtualMs;
    m_iSimulatedMs = 0;
    const QVec3& a = m_Args.from;
    const QVec3& b = m_Args.to;
    m_pStrike->SetFlightStart(a.x, a.y, a.z);
    m_pStrike->SetFlightEnd(b.x, b.y, b.z);
    m_pStrike->SetTargetPoint(b);
    m_pStrike->SetHitKind(m_Args.outcome);
    m_pStrike->Start(true);
  }
  // Battle frames every kViewerStrikeFrameMs up to `targetMs` after the start.
  void Advance(int targetMs) {
    while (m_iSimulatedMs < targetMs) {
      m_iSimulatedMs = std::min(m_iSimulatedMs + kViewerStrikeFrameMs, targetMs);
      m_uVirtualMs = m_uRunStartMs + static_cast<uint32_t>(m_iSimulatedMs);
      m_pStrike->SetSourcePoint(m_Args.from);
      m_pStrike->SetTargetPoint(m_Args.to);
      m_pStrike->Update();
    }
  }
  // Looking along +x at the middle of the two points: y to the right, z up.
  void SideCamera() {
    QVec3 centre;
    float radius;
    GetBounds(&centre, &radius);
    const float distance = radius * 2.2f;
    QVec3 eye = centre - QVec3(distance, 0, 0), up(0, 0, 1);
    QMatrix view, projection;
    MatrixLookAtLH(&view, &eye, &centre, &up);
    MatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, distance * 0.05f, distance * 10.0f);
    MatrixMultiply(&m_mViewProjection, &view, &projection);
  }

  SViewerStrikeArgs m_Args;
  std::unique_ptr<CResManager> m_pResources;
  std::unique_ptr<CKamehameStrikeFx> m_pStrike;
  QMatrix m_mViewProjection;
  uint32_t m_uClockBase = 0;
  uint32_t m_uVirtualMs = 0;
  uint32_t m_uRunStartMs = 0;
  int m_iSimulatedMs = 0;
};

}  // namespace

bool ParseViewerStrikeArgument(const std::string& argument, SViewerStrikeArgs* args) {
  std::vector<std::string> parts = SplitViewerArgument(argument);
  if (parts.size() != 3 && parts.size() != 9)
    return false;
  SViewerStrikeArgs a;
  const std::string& kind = parts[0];
  if (kind == "quick" || kind == "fast" || kind == "0")
    a.kind = 0;
  else if (kind == "strong" || kind == "1")
    a.kind = 1;
  else if (kind == "mega" || kind == "2")
    a.kind = 2;
  else
    return false;
  float outcome = 0;
  if (!ParseViewerFloat(parts[1], &outcome) || outcome < 0 || outcome > 4 || outcome != std::floor(outcome))
    return false;
  a.outcome = static_cast<int>(outcome);
  if (!ParseViewerFloat(parts[2], &a.seconds) || a.seconds < 0 || a.seconds > 3600)
    return false;
  if (parts.size() == 9) {
    float v[6];
    for (int i = 0; i < 6; ++i)
      if (!ParseViewerFloat(parts[3 + i], &v[i]))
        return false;
    a.from = QVec3(v[0], v[1], v[2]);
    a.to = QVec3(v[3], v[4], v[5]);
  }
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerStrike(const std::string& argument) {
  SViewerStrikeArgs args;
  if (!ParseViewerStrikeArgument(argument, &args)) {
    std::fprintf(stderr, "strike: expected KIND,OUTCOME,SECONDS[,X1,Y1,Z1,X2,Y2,Z2], got \"%s\"\n",
                 argument.c_str());
    return nullptr;
  }
  // A missing list would be fatal to the resource manager: say so instead.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kStrikeList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "strike: the game folder has no %s\n", kStrikeList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  resources->LoadList(kStrikeList);
  return std::make_unique<CStrikeScene>(args, std::move(resources));
}
