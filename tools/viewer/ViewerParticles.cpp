// The "particles" mode: a particle system updated at 30 steps a second from a fixed
// start of the game's generator, so a PNG of it is the same on every run.
#include "tools/viewer/ViewerParticles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Ostrel_src/CTextureManager.h"
#include "Sparvelle/CParticleSystemEx.h"
#include "platform/win/PlatRand.h"

namespace {

// Runs a particle file in equal steps and draws it. The constructor seeds the generator, loads the
// system and its optional spline, runs it in and measures the bounds; Draw then turns the viewer's
// clock into a number of steps still due. Simulation and drawing share one step counter, so the
// state depends on how many steps were made and not on the frame rate.
constexpr float kViewerParticlesStep = 1.0f / 30.0f;
constexpr int kWarmUpSteps = 60;

class CParticleScene : public CViewerScene {
 public:
  CParticleScene(const std::string& file, const std::string& spline) {
    // Seeded before the system exists, so that numbers drawn during its construction or loading
    // repeat as well.
    Plat_SRand(1);
    m_pSystem = std::make_unique<CParticleSystemEx>();
    m_pParticleTexture = g_pTextureManager->GetTexture("Textures\\Particle.bmp");
    m_pTrailTexture = g_pTextureManager->GetTexture("Textures\\Track.bmp");
    m_pSystem->SetParticleTexture(m_pParticleTexture);
    m_pSystem->SetTrailTexture(m_pTrailTexture);
    m_pSystem->Load(file.c_str());
    if (!spline.empty()) {
      auto* path = new CSpline;
      path->Load(spline.c_str());
      path->Scale(QVec3(0.8f, 0.8f, 0.9f), QVec3(0, 0, 0));
      m_pSystem->SetPathSpline(path);
      m_pSystem->SetUpdateType(1);
    }
    m_pSystem->SetRecycle(true);
    for (int i = 0; i < kWarmUpSteps; ++i)
      m_pSystem->Update(kViewerParticlesStep);
    // The run-in counts as steps made, which matches the same offset in Draw's target.
    m_iSteps = kWarmUpSteps;
    // Measured once, so the view does not shift as the particles move.
    MeasureBounds();
  }
  ~CParticleScene() override {
    // The system goes before the two textures it was given.
    m_pSystem.reset();
    g_pTextureManager->ReleaseTexture(m_pTrailTexture);
    g_pTextureManager->ReleaseTexture(m_pParticleTexture);
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = m_vCentre;
    *radius = m_fRadius;
  }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    // Catch up with the clock, a few steps at most per frame.
    const int due = kWarmUpSteps + static_cast<int>(static_cast<float>(timeMs) / 1000.0f / kViewerParticlesStep);
    // At 110 ms the target is 63, so three steps follow the run-in. After a jump to 1010 ms the
    // target is 90, but this frame stops at 64 and later ones make up the rest.
    for (int n = 0; m_iSteps < due && n < 4; ++n, ++m_iSteps)
      m_pSystem->Update(kViewerParticlesStep);
    m_pSystem->Render(viewProjection, RightFromViewProjection(viewProjection));
  }

 private:
  // The box around the emitter and the live particles.
  void MeasureBounds() {
    // Starting from the emitter gives a valid box even with no live particles; the radius then
    // falls back to 20.
    QVec3 lo = m_pSystem->GetEmitterPosition(), hi = lo;
    for (const CParticle* p = m_pSystem->GetPool()->GetLiveHead(); p; p = p->m_pNext) {
      lo = QVec3(std::min(lo.x, p->m_vPosition.x), std::min(lo.y, p->m_vPosition.y), std::min(lo.z, p->m_vPosition.z));
      hi = QVec3(std::max(hi.x, p->m_vPosition.x), std::max(hi.y, p->m_vPosition.y), std::max(hi.z, p->m_vPosition.z));
    }
    m_vCentre = (lo + hi) * 0.5f;
    QVec3 half = (hi - lo) * 0.5f;
    m_fRadius = std::max(Vec3Length(&half), 20.0f);
  }

  std::unique_ptr<CParticleSystemEx> m_pSystem;
  CTexture* m_pParticleTexture = nullptr;
  CTexture* m_pTrailTexture = nullptr;
  int m_iSteps = 0;
  QVec3 m_vCentre;
  float m_fRadius = 20;
};

}  // namespace

QVec3 RightFromViewProjection(const QMatrix& m) {
  // The first column is the right vector times the projection's horizontal scale, which
  // normalising removes. The fourth row, the translation, is left out.
  QVec3 right(m._11, m._21, m._31);
  Vec3Normalize(&right, &right);
  return right;
}

std::unique_ptr<CViewerScene> OpenViewerParticles(const std::string& argument) {
  // Only the first comma splits. Without one, substr takes the whole argument as the file.
  const size_t comma = argument.find(',');
  const std::string file = argument.substr(0, comma);
  const std::string spline = comma == std::string::npos ? std::string() : argument.substr(comma + 1);
  if (file.empty()) {
    std::fprintf(stderr, "particles: expected \"PARTICLES[,SPLINE]\", got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  return std::make_unique<CParticleScene>(file, spline);
}
