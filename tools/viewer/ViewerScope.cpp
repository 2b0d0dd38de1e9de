// The "scope" mode: a test frame of four coloured quarters with a white cross at
// its centre; the scope copies it as its picture and shows it through the round
// mask, shifted by the aim, framed by the scope picture.
#include "tools/viewer/ViewerScope.h"

#include <cstdio>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CTextureManager.h"
#include "minigames/archery/CArrowScope.h"
#include "resources/qwresource.h"

namespace {

// Shows the archery scope at a chosen aim over a coloured test frame, and that same frame is also
// the picture inside the scope. OpenViewerScope reads the aim and publishes a new resource
// manager, then CScopeScene loads the list and the scope, opens it and moves it on by half a
// second. Each Draw sets the aim, paints the frame, lets the scope fill its texture and draws the
// scope over the result.
const char kViewerScopeList[] = "ArrowWorld\\Config\\res.xml";

void DrawTestFrame() {
  ResetRenderStates();
  SetZBufferState(false, false);
  const struct {
    float x, y;
    // The quarters tile 512 by 256 units from (1792, 1920) to (2304, 2176), so they meet at (2048,
    // 2048).
    int r, g, b;
  } quarters[] = {{1792, 1920, 120, 30, 30}, {2048, 1920, 30, 120, 30}, {1792, 2048, 30, 30, 120}, {2048, 2048, 120, 120, 30}};
  for (const auto& q : quarters)
    DrawQuad2D(nullptr, q.x, q.y, 256, 128, q.r, q.g, q.b, 128, 0, 0, 1, 1, false, false);
  // The bars are 4 thick and start at 2046, so they lie evenly about 2048.
  DrawQuad2D(nullptr, 2046, 1920, 4, 256, 128, 128, 128, 128, 0, 0, 1, 1, false, false);
  DrawQuad2D(nullptr, 1792, 2046, 512, 4, 128, 128, 128, 128, 0, 0, 1, 1, false, false);
  ResetRenderStates();
}

class CScopeScene : public CViewerScene {
 public:
  CScopeScene(float x, float y, std::unique_ptr<CResManager> resources)
      : m_fX(x), m_fY(y), m_pResources(std::move(resources)) {
    m_bLoaded = m_pResources->LoadList(kViewerScopeList);
    m_pScope = std::make_unique<CArrowScope>([](CTexture* texture) {
      DrawTestFrame();
      // These corners are the area DrawTestFrame fills: 1792 + 512 = 2304 and 1920 + 256 = 2176.
      texture->CopyFromBackBuffer(1792, 1920, 2304, 2176, 0, 0, 1, 1);
    });
    // Load stands first so that it runs even if the list has failed.
    m_bLoaded = m_pScope->Load() && m_bLoaded;
    m_pScope->Show();
    m_pScope->Update(0.5f);
  }
  ~CScopeScene() override {
    // The scope goes while its resource manager is still alive and published.
    m_pScope.reset();
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }
  bool IsLoaded() const { return m_bLoaded; }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 10;
  }
  void Draw(const QMatrix&, uint32_t) override {
    m_pScope->SetAim(m_fX, m_fY);
    DrawTestFrame();
    m_pScope->RenderToTexture();
    m_pScope->DrawFrame();
    ResetRenderStates();
  }

 private:
  float m_fX, m_fY;
  std::unique_ptr<CResManager> m_pResources;
  std::unique_ptr<CArrowScope> m_pScope;
  bool m_bLoaded = false;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerScope(const std::string& argument) {
  float x = 0, y = 0;
  char extra = 0;
  // The %c catches trailing characters: "10,5" converts two fields, "10,5x" three and is refused.
  // An empty argument keeps the aim at 0,0.
  if (!argument.empty() && std::sscanf(argument.c_str(), "%f,%f%c", &x, &y, &extra) != 2) {
    std::fprintf(stderr, "scope: expected X,Y, got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  auto scene = std::make_unique<CScopeScene>(x, y, std::move(resources));
  if (!scene->IsLoaded()) {
    std::fprintf(stderr, "scope: the scope's pictures did not load\n");
    // Leaving here destroys the scene, whose destructor also clears g_pResManager.
    return nullptr;
  }
  return scene;
}
