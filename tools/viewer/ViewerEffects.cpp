// The "effects" mode: an effect advanced in 1/60 s frames up to the chosen time,
// then drawn once. Effects that draw while they advance (the tint, the splash
// rings) are advanced first and drawn again over a cleared picture.
#include "tools/viewer/ViewerEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "effects/CLightningStrike.h"
#include "effects/CPillowExplosion.h"
#include "effects/CRingWaves.h"
#include "effects/CScreenOverlays.h"
#include "effects/CSmokeFx.h"
#include "effects/CTurbulence.h"
#include "effects/CWakeArcs.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/property.h"
#include "scene/qwcamera.h"

namespace {

// Runs one named visual effect on a private clock and draws its state at a requested time. Draw
// turns the viewer's time into a target, restarts if that lies behind the clock, steps forward
// with Advance and shows the result with Present. Restart creates the objects for the chosen name
// alone, so the other pointers stay null, and Advance and Present pick their work by testing them.
// The effects are dropped before the global pointer to the resource manager is cleared.
const char kEffectsList[] = "Effects\\Config\\res.xml";
const char kLightningSheet[] = "Effects\\Textures\\lightning.tga";
constexpr float kEffectsFrame = 1.0f / 60;
constexpr uint32_t kEffectsBackground = 0xFF303840u;

// A name added here also needs a branch in Restart, or nothing is drawn for it, and the same word
// in the string of ViewerEffectNames, which feeds the usage message.
const char* const kNames[] = {"tv",    "tint",       "flash",  "feathers", "shadow",
                              "smoke", "wake",       "turbulence", "splash", "lightning"};

// A walk mesh of a gentle slope: the ground rises 0.3 per unit of x (its height is
// given + 2, as the walk mesh gives it).
struct SSlope {
  // At x = 60 the height is 0.3 * 60 + 2 = 20, at x = -60 it is -16.
  int GetHeight(const QVec3& p, float* height) const {
    *height = 0.3f * p.x + 2;
    return 0;
  }
};

class CEffectsScene : public CViewerScene {
 public:
  CEffectsScene(const SViewerEffectsArgs& args, std::unique_ptr<CResManager> resources)
      : m_Args(args), m_pResources(std::move(resources)) {
    m_Camera.SetPosition(QVec3(0, -260, 140));
    m_Camera.LookAt(QVec3(0, 0, 30), QVec3(0, 0, 1));
    m_Camera.MakeCurrent();
    Restart();
  }
  ~CEffectsScene() override {
    // The effects go first, while the global manager pointer is still set; the manager itself is a
    // member and is freed after this body.
    DropEffects();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 30);
    *radius = 150;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    // At timeMs 0 the requested time is used as it is, even past one cycle. Later the sum wraps:
    // splash with seconds 1 at 2000 ms gives 3 mod 2.5 = 0.5.
    float target = m_Args.seconds + timeMs / 1000.0f;
    if (timeMs > 0)
      target = std::fmod(target, Cycle());
    // The effects are only ever stepped forward, so an earlier target means building them anew and
    // running up to it from 0.
    if (target < m_fTime)
      Restart();
    Advance(target);
    Present();
  }

 private:
  // Length of one repeat in seconds. The flash gets 0.6, twice the 0.3 s duration set in Restart,
  // and names without a case here share 12.
  float Cycle() const {
    const std::string& n = m_Args.name;
    if (n == "tv")
      return 1;
    if (n == "flash")
      return 0.6f;
    if (n == "feathers")
      return 4.5f;
    if (n == "splash")
      return 2.5f;
    return 12;
  }

  // Each effect pointer has to be listed here, since Restart relies on this to leave nothing of
  // the former run.
  void DropEffects() {
    m_pTv.reset();
    m_pTint.reset();
    m_pFlash.reset();
    m_pFeathers.reset();
    m_pShadow.reset();
    m_apSmoke[0].reset();
    m_apSmoke[1].reset();
    m_pWakes.reset();
    m_pTurbulence.reset();
    m_pSplash.reset();
    m_pLightning.reset();
  }

  void Restart() {
    DropEffects();
    // Seeded before an effect is built, so the numbers a run draws from this generator do not
    // depend on what was drawn earlier.
    Plat_SRand(1);
    m_fTime = 0;
    // A value of -1 lets the very first step pass the quarter-second test and spawn a wake.
    m_fLastWake = -1;
    const std::string& n = m_Args.name;
    if (n == "tv") {
      m_pTv = std::make_unique<CBrokenTV>();
      m_pTv->SetActive(true);
    } else if (n == "tint") {
      m_pTint = std::make_unique<CPulsingTint>();
    } else if (n == "flash") {
      m_pFlash = std::make_unique<CScreenFlash>();
      m_pFlash->SetColor(128, 128, 128);
      m_pFlash->SetDuration(0.3f);
      m_pFlash->Start();
    } else if (n == "feathers") {
      m_pFeathers = std::make_unique<CPillowExplosion>(100, "feather", 5, 5, 0, 0, 40, 20, 6.5f);
      m_pFeathers->Explode();
    } else if (n == "shadow") {
      m_pShadow = std::make_unique<CGroundShadow>("shadow");
    } else if (n == "smoke") {
      m_apSmoke[0] = std::make_unique<CSmokeFx>(300, 3, -28, 0, 25, 13, 0, 0, "smoke_black", 3, 3);
      m_apSmoke[1] = std::make_unique<CSmokeFx>(300, 3, 28, 0, 25, -13, 0, 0, "smoke_black", 3, 3);
      m_apSmoke[0]->SetPosition(40, 0, 0);
      m_apSmoke[1]->SetPosition(-40, 0, 0);
      m_apSmoke[0]->SetEmitRate(1);
      m_apSmoke[1]->SetEmitRate(1);
    } else if (n == "wake") {
      m_pWakes = std::make_unique<CWakeArcs>();
      m_pWakes->SetParams(1, 20, 20, 5, 30, 10, 15, 2.0943952f, SWakeColor{140, 226, 243, 25},
                          SWakeColor{89, 186, 231, 5});
    } else if (n == "turbulence") {
      m_pTurbulence = std::make_unique<CTurbulenceManager>();
      m_pTurbulence->Add(QVec3(-60, 0, 60));
      m_pTurbulence->Add(QVec3(60, 0, 60));
      m_pTurbulence->SetDirection(0, QVec3(0.4f, 0, 0));
      m_pTurbulence->SetDirection(1, QVec3(-0.4f, 0, 0));
    } else if (n == "splash") {
      m_pSplash = std::make_unique<CRingWaves>();
      // If the rings cannot be set up the pointer is cleared, and the null tests in Advance and
      // Present then skip them.
      if (!m_pSplash->Init(0, 0, 0, 10, 10, "water_splatter", "water_wave"))
        m_pSplash.reset();
    } else if (n == "lightning") {
      MakeLightning();
    }
  }

  // Three bolts from dummy pairs as a level file gives them.
  void MakeLightning() {
    m_pLightning = std::make_unique<CQWLightning>(kLightningSheet, 4, 1);
    for (int i = 0; i < 3; ++i) {
      // The sets are members, so the pointers put into the pairs stay valid, and they survive a
      // restart. Filling them only while they are empty keeps the same properties from being added
      // again.
      CPropertySet& set = m_aBoltProperties[i];
      if (set.IsEmpty()) {
        set.Add("loader", "lightning");
        set.Add("width", "12");
        set.Add("mintime", "0.3");
        set.Add("maxtime", "1.2");
        set.Add("visibletime", "0.6");
        set.Add("sprite", std::to_string(i).c_str());
      }
      // The bolts start at x = -80, 0 and 80; the second point of each lies 15 further along x and
      // 180 lower, and carries no properties.
      const float x = -80.0f + 80 * i;
      const SLightningDummy pair[2] = {{QVec3(x, 20, 160), &set}, {QVec3(x + 15, 0, -20), nullptr}};
      m_pLightning->AddFromObjects(pair, 2);
    }
  }

  const QVec3 Eye() { return m_Camera.GetPosition(); }
  QVec3 Ahead() {
    QVec3 ahead;
    m_Camera.GetTargetPoint(&ahead);
    return ahead;
  }
  QVec3 Forward() {
    QVec3 d;
    m_Camera.GetDirection(&d);
    return d;
  }

  void Advance(float target) {
    const QMatrix vp = m_Camera.GetViewProjection();
    // Steps last 1/60 s, with a shorter last one: from 0 to 0.04 it takes two full steps and one
    // of about 0.0067. The margin of 1e-6 keeps a rounding remainder from causing one more tiny
    // step.
    while (m_fTime < target - 1e-6f) {
      const float dt = std::min(kEffectsFrame, target - m_fTime);
      m_fTime += dt;
      if (m_pTv)
        m_pTv->Update(dt);
      if (m_pTint)
        m_pTint->Render(dt);
      if (m_pFlash)
        m_pFlash->Update(dt);
      if (m_pFeathers)
        m_pFeathers->Update(Eye(), Ahead(), vp, dt);
      for (auto& smoke : m_apSmoke)
        if (smoke)
          smoke->Update(Eye(), Ahead(), vp, dt);
      if (m_pWakes) {
        // A boat rowing along +y, a stroke every quarter second.
        if (m_fTime - m_fLastWake >= 0.25f) {
          m_fLastWake = m_fTime;
          m_pWakes->Spawn(BoatAt(m_fTime), QVec3(0, -1, 0));
        }
        m_pWakes->Update(dt);
      }
      if (m_pTurbulence)
        m_pTurbulence->Update(dt, Eye(), Forward());
      if (m_pSplash)
        m_pSplash->UpdateAndRender(vp, Eye(), Ahead(), dt);
      if (m_pLightning)
        m_pLightning->Update(dt);
    }
  }

  // The boat covers 40 units a second from y = -100 and jumps back after 240 units, that is after
  // 6 s, so the 12 s cycle holds two passages.
  static QVec3 BoatAt(float t) { return QVec3(0, -100 + std::fmod(t * 40, 240), 0); }

  void Present() {
    CPlatDevice* device = g_Engine.pDevice;
    // Advancing drew the tint and the rings: start the picture again.
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kEffectsBackground, 0.0f, 0);
    ResetRenderStates();
    const QMatrix vp = m_Camera.GetViewProjection();
    if (m_pTv)
      m_pTv->Render();
    if (m_pTint)
      m_pTint->Render(0);
    if (m_pFlash)
      m_pFlash->Render();
    if (m_pFeathers)
      m_pFeathers->Render(nullptr);
    // The shadow has no update: its place follows from the clock alone, on a circle of radius 60
    // that starts at (60, 0).
    if (m_pShadow) {
      const SSlope slope;
      const QVec3 p(60 * std::cos(m_fTime), 60 * std::sin(m_fTime), 0);
      m_pShadow->Render(p, &slope, vp);
    }
    for (auto& smoke : m_apSmoke)
      if (smoke)
        smoke->Render(nullptr);
    if (m_pWakes)
      m_pWakes->Render(vp);
    if (m_pTurbulence)
      m_pTurbulence->Render(vp);
    if (m_pSplash) {
      // A step of 0 redraws the rings without adding time. The waves have a call of their own,
      // which Advance does not make.
      m_pSplash->UpdateAndRender(vp, Eye(), Ahead(), 0);
      m_pSplash->RenderWaves();
    }
    if (m_pLightning)
      m_pLightning->Render(Eye(), Forward(), vp);
    ResetRenderStates();
  }

  SViewerEffectsArgs m_Args;
  std::unique_ptr<CResManager> m_pResources;
  CQWCamera m_Camera;
  float m_fTime = 0;
  float m_fLastWake = -1;
  std::unique_ptr<CBrokenTV> m_pTv;
  std::unique_ptr<CPulsingTint> m_pTint;
  std::unique_ptr<CScreenFlash> m_pFlash;
  std::unique_ptr<CPillowExplosion> m_pFeathers;
  std::unique_ptr<CGroundShadow> m_pShadow;
  std::unique_ptr<CSmokeFx> m_apSmoke[2];
  std::unique_ptr<CWakeArcs> m_pWakes;
  std::unique_ptr<CTurbulenceManager> m_pTurbulence;
  std::unique_ptr<CRingWaves> m_pSplash;
  std::unique_ptr<CQWLightning> m_pLightning;
  // Declared after m_pLightning and so destroyed before it; the bolts, which were given pointers
  // to these sets, are already dropped by the destructor body.
  CPropertySet m_aBoltProperties[3];
};

}  // namespace

const char* ViewerEffectNames() { return "tv tint flash feathers shadow smoke wake turbulence splash lightning"; }

bool ParseViewerEffectsArgument(const std::string& argument, SViewerEffectsArgs* args) {
  SViewerEffectsArgs a;
  const size_t comma = argument.find(',');
  a.name = argument.substr(0, comma);
  if (std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) { return a.name == n; }) ==
      std::end(kNames))
    return false;
  if (comma != std::string::npos) {
    const std::string time = argument.substr(comma + 1);
    char* end = nullptr;
    a.seconds = std::strtof(time.c_str(), &end);
    // An empty time as in "tv," is refused, and so is "tv,1,2", where strtof stops at the second
    // comma. The finite test keeps out nan and inf.
    if (time.empty() || !end || *end != 0 || !std::isfinite(a.seconds) || a.seconds < 0 || a.seconds > 3600)
      return false;
  }
  *args = a;
  return true;
}

std::unique_ptr<CViewerScene> OpenViewerEffects(const std::string& argument) {
  SViewerEffectsArgs args;
  if (!ParseViewerEffectsArgument(argument, &args)) {
    std::fprintf(stderr, "effects: expected NAME[,SECONDS] with NAME one of: %s; got \"%s\"\n", ViewerEffectNames(),
                 argument.c_str());
    return nullptr;
  }
  // A missing list would be fatal to the resource manager: say so instead.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kEffectsList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "effects: the game folder has no %s\n", kEffectsList);
    return nullptr;
  }
  g_pFileOpener->Close(file);
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  resources->LoadList(kEffectsList);
  return std::make_unique<CEffectsScene>(args, std::move(resources));
}
