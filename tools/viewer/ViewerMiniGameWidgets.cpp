// The mini-game widgets on their scripts: the clock counts 10 s down; the shadow
// follows a point that circles and jumps; "+25" drifts up and fades, "50%%" comes
// up after half a second, "Miss" stays on the screen; the bars fill, hold full and
// drop; the energy bar drains; the letterbox comes in and goes out again.
#include "tools/viewer/ViewerMiniGameWidgets.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "game/CMyFont.h"
#include "minigames/common/CBlobShadow.h"
#include "minigames/common/CEnergyBar.h"
#include "minigames/common/CFlyingText.h"
#include "minigames/common/CGlowBar.h"
#include "minigames/common/CLetterbox.h"
#include "minigames/common/CPieClock.h"

namespace {

// Plays one mini-game widget at a time on a fixed script. Restart builds the parts for a name,
// Update moves them on, and Render3D or Render2D draws whatever exists; the parts that are null
// are passed over, so no method but Restart looks at the name again. All state sits in one SParts
// block that is replaced whole. A new widget needs its name here, a branch in Restart, its update
// and draw calls, and a run length in Cycle if 3 s does not suit it.
const char* const kNames[] = {"clock", "shadow", "flytext", "glowbar", "energy", "letterbox"};

// The jumping point: a circle of 30 every 3 s, three hops of 25.
QVec3 JumpPoint(float t) {
  const float a = t * 2.0943951f;
  // The sine's absolute value gives one hop a second between heights 5 and 30. At 0.5 s the angle
  // is 60 degrees and the point is at about (15, 26, 30).
  return QVec3(30 * std::cos(a), 30 * std::sin(a), 5 + 25 * std::fabs(std::sin(t * 3.1415927f)));
}

// The glow bars' value: filling for 1 s, full until 2.5 s, then 0.4.
float BarValue(float t) { return t < 1 ? 0.5f + 0.5f * t : t < 2.5f ? 1.0f : 0.4f; }

}  // namespace

// The order of the fields matters: they are destroyed from the last to the first, so the texts go
// before their font and the shadow before its bone and instance. The shadow and the texts hold the
// address of viewProjection, so the block must stay where it was allocated.
struct CMiniGameWidgets::SParts {
  std::string name;
  QMatrix viewProjection;
  std::unique_ptr<CPieClock> clock;
  std::unique_ptr<CModelInstance> instance;
  std::unique_ptr<CBone> bone;
  std::unique_ptr<CBlobShadow> shadow;
  std::unique_ptr<CMyFont> font;
  std::unique_ptr<CFlyingText> texts[3];
  std::unique_ptr<CGlowBar> bars[2];
  std::unique_ptr<CEnergyBar> energy;
  std::unique_ptr<CLetterbox> letterbox;
};

bool CMiniGameWidgets::Knows(const std::string& name) {
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

float CMiniGameWidgets::Cycle(const std::string& name) {
  if (name == "clock")
    return 11;
  if (name == "flytext")
    return 2.5f;
  if (name == "glowbar")
    return 4.5f;
  return 3;
}

CMiniGameWidgets::CMiniGameWidgets() : m_pParts(std::make_unique<SParts>()) {}
// Defined here because the header only declares SParts, and unique_ptr needs the full type to
// delete it.
CMiniGameWidgets::~CMiniGameWidgets() = default;

// Puts an empty block in place instead of null, so the update and draw methods can use m_pParts
// unchecked.
void CMiniGameWidgets::Drop() { m_pParts = std::make_unique<SParts>(); }

void CMiniGameWidgets::Restart(const std::string& name, const QMatrix& viewProjection) {
  Drop();
  SParts& p = *m_pParts;
  p.name = name;
  // Copied before any widget is built, since the widgets are given the address of this copy and
  // not of the caller's matrix.
  p.viewProjection = viewProjection;
  if (name == "clock") {
    p.clock = std::make_unique<CPieClock>();
    p.clock->Load(nullptr, nullptr);
    p.clock->SetPosition(278, 190, 1.0f / 256);
    p.clock->Start(10);
  } else if (name == "shadow") {
    // The instance has no model; the shadow follows the bone alone, which Update moves. The
    // identity matrix gives it a valid place before the first update.
    p.instance = std::make_unique<CModelInstance>(nullptr);
    p.bone = std::make_unique<CBone>();
    MatrixIdentity(&p.bone->m_mMatrix);
    p.shadow = std::make_unique<CBlobShadow>(FindEffectTextureOrNull("shadow"), p.instance.get(), p.bone.get());
    p.shadow->SetSize(15);
    p.shadow->SetAlpha(85);
    p.shadow->SetPlane(0, 0.5f);
    p.shadow->SetViewProj(&p.viewProjection);
  } else if (name == "flytext") {
    p.font = std::make_unique<CMyFont>("Fonts\\hel.fnt");
    for (auto& text : p.texts)
      text = std::make_unique<CFlyingText>(p.font.get(), &p.viewProjection);
    p.texts[0]->SetText("+25", nullptr);
    p.texts[0]->SetPosition(-40, 0, 0);
    p.texts[0]->SetSize(24);
    p.texts[0]->SetColorFade(true);
    p.texts[0]->SetFadeTime(2);
    p.texts[0]->SetStartColor(128, 40, 40, 128);
    p.texts[0]->SetEndColor(128, 128, 40, 0);
    p.texts[0]->SetDriftSpeed(20);
    p.texts[0]->Start(0);
    p.texts[1]->SetText("50%%", nullptr);
    p.texts[1]->SetPosition(40, 0, 0);
    p.texts[1]->SetSize(24);
    p.texts[1]->SetDrift(false);
    p.texts[1]->SetStartColor(40, 128, 40, 128);
    p.texts[1]->Start(0.5f);
    p.texts[2]->SetText("Miss", nullptr);
    p.texts[2]->SetScreenSpace(true);
    // In screen space this is a point of the virtual screen: 2048 is the middle of its 512 units,
    // which begin at 1792.
    p.texts[2]->SetPosition(2048, 1960, 0);
    p.texts[2]->SetSize(20);
    p.texts[2]->SetDrift(false);
    p.texts[2]->Start(0);
  } else if (name == "glowbar") {
    CTexture* bar = FindEffectTextureOrNull("energy_bar");
    CTexture* border = FindEffectTextureOrNull("energy_border");
    p.bars[0] = std::make_unique<CGlowBar>(bar, border, true);
    p.bars[0]->SetSize(300, 24);
    p.bars[0]->SetPosition(QVec3(190, 200, 0));
    p.bars[1] = std::make_unique<CGlowBar>(bar, border, false);
    p.bars[1]->SetSize(200, 24);
    p.bars[1]->SetPosition(QVec3(720, 300, 0));
    p.bars[1]->SetGlowFadeTime(1.0f);
    for (auto& b : p.bars)
      b->EnableGlow(true);
  } else if (name == "energy") {
    p.energy = std::make_unique<CEnergyBar>();
    p.energy->Load();
  } else if (name == "letterbox") {
    p.letterbox = std::make_unique<CLetterbox>();
    p.letterbox->Show();
  }
}

// Widgets that keep their own time take dt, while scripted values are worked out from seconds, so
// the two must advance together. The flying texts are given neither.
void CMiniGameWidgets::Update(float dt, float seconds) {
  SParts& p = *m_pParts;
  if (p.clock)
    p.clock->Update(dt);
  if (p.bone) {
    const QVec3 at = JumpPoint(seconds);
    MatrixTranslation(&p.bone->m_mMatrix, at.x, at.y, at.z);
  }
  for (auto& text : p.texts)
    if (text)
      text->Update();
  for (auto& bar : p.bars)
    if (bar)
      bar->Update(dt, BarValue(seconds));
  if (p.energy) {
    // Half full at 1.5 s, empty at 3 s and held at 0 after that.
    p.energy->SetValue(std::max(0.0f, 1 - seconds / 3));
    p.energy->Update(dt);
  }
  if (p.letterbox) {
    // Called on every frame from 1.5 s on, so Hide has to bear being repeated.
    if (seconds >= 1.5f)
      p.letterbox->Hide();
    p.letterbox->Update(dt);
  }
}

void CMiniGameWidgets::Render3D() {
  SParts& p = *m_pParts;
  if (!p.shadow)
    return;
  p.shadow->Render();
  // The point itself: a small white square standing over its shadow.
  const QVec3 at = p.shadow->GetPosition();
  SetTransformMatrix(&p.viewProjection);
  g_Triangle3D.Begin(FindEffectTextureOrNull("white_tex"), false);
  // The corners run round the outline, as a fan needs, and are offsets in x and z, so the square
  // stands upright.
  const float corners[4][2] = {{-3, -3}, {-3, 3}, {3, 3}, {3, -3}};
  for (const auto& c : corners)
    g_Triangle3D.AddVertex(0, 0, at.x + c[0], at.y, at.z + c[1], 128, 128, 128, 128);
  g_Triangle3D.DrawFan();
}

void CMiniGameWidgets::Render2D() {
  SParts& p = *m_pParts;
  if (p.clock)
    p.clock->Render();
  for (auto& text : p.texts)
    if (text)
      text->Render();
  for (auto& bar : p.bars)
    if (bar)
      bar->Draw();
  if (p.energy)
    p.energy->Draw();
  if (p.letterbox)
    p.letterbox->Draw();
}
