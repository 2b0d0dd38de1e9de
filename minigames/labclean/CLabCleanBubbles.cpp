/*
 * Runs two pools of sprite quads over the floor grid, one spawning bubbles on random dirty tiles
 * and one sweeping glints over clean tiles. Both keep quads in slots whose index stays fixed while
 * a quad lives; finished quads are released and their slots reused through a free list. Each
 * Update advances the quads, decides what is due, frees finished slots and only then adds new
 * quads, so a slot freed in a frame can be filled in the same frame. The level is read afresh on
 * each update, except for the diagonal count, which the shine takes once in its constructor.
 */
#include "minigames/labclean/CLabCleanBubbles.h"

#include <algorithm>

#include "minigames/labclean/CLabCleanLevel.h"
#include "platform/win/PlatRand.h"
#include "scene/qwcamera.h"
#include "world/modelobj.h"

namespace {

constexpr int kSheetColumns = 4, kSheetRows = 2;

// A slot for a new quad: the front of the free list, or a new one at the end.
template <class... Arrays>
int TakeSlot(std::vector<int>* free, std::vector<std::unique_ptr<CSpriteSheetQuad>>* quads, Arrays*... arrays) {
  // A reused slot keeps the previous user's entries in the parallel arrays, so the caller must
  // overwrite them. A new slot grows all arrays together, which keeps one index valid in each.
  if (!free->empty()) {
    const int slot = free->front();
    free->erase(free->begin());
    return slot;
  }
  quads->emplace_back();
  (arrays->emplace_back(), ...);
  return static_cast<int>(quads->size()) - 1;
}

// A tile's dirt as a bubble alpha. The dirt dips below 0 for a frame at the end of
// its fade; that is no bubbles, not full ones.
uint8_t DirtAlpha(const CLabCleanLevel* level, unsigned column, unsigned row) {
  return static_cast<uint8_t>(std::clamp(level->GetDirtAlpha(column, row), 0, 255));
}

}  // namespace

// In a 4 x 3 grid a runs from 0 to 5 and the lengths are 1, 2, 3, 3, 2, 1, twelve tiles in all.
std::vector<std::pair<unsigned, unsigned>> GetLabDiagonal(unsigned width, unsigned height, unsigned a) {
  std::vector<std::pair<unsigned, unsigned>> tiles;
  // The zero tests come first because width + height - 2 is unsigned and could wrap.
  if (width == 0 || height == 0 || a > width + height - 2)
    return tiles;
  const unsigned h1 = height - 1, m = std::min(width, height);
  unsigned length = m;
  if (a < m)
    length = a + 1;
  else if (a > width + height - 1 - m)
    length = width + height - 1 - a;
  // Diagonals up to height - 1 start in column 0, later ones in row 0. For 4 x 3, a = 1 gives (0,
  // 1), (1, 2) and a = 3 gives (1, 0), (2, 1), (3, 2).
  for (unsigned i = 0; i < length; ++i)
    tiles.emplace_back(a <= h1 ? std::make_pair(i, h1 - a + i) : std::make_pair(a - h1 + i, i));
  return tiles;
}

// ---- bubbles

CLabCleanBubbles::CLabCleanBubbles(CTexture* texture, CQWCamera* camera, CLabCleanLevel* level)
    : m_pTexture(texture), m_pCamera(camera), m_pLevel(level) {}

CLabCleanBubbles::~CLabCleanBubbles() = default;

// Does nothing while already running, so a repeated call cannot reset the spawn clock. Quads left
// from before a Stop stay in their slots.
void CLabCleanBubbles::Start() {
  if (m_bActive)
    return;
  m_bActive = true;
  m_fTime = 0;
  m_fLastSpawn = 0;
  m_iSpawned = 0;
}

int CLabCleanBubbles::GetLiveCount() const {
  return static_cast<int>(std::count_if(m_Quads.begin(), m_Quads.end(), [](const auto& q) { return q != nullptr; }));
}

void CLabCleanBubbles::Update(float dt) {
  if (!m_bActive || !m_pCamera || !m_pLevel)
    return;
  for (size_t slot = 0; slot < m_Quads.size(); ++slot) {
    if (!m_Quads[slot])
      continue;
    // The alpha follows the tile, so bubbles over a tile being cleaned fade out together with its
    // dirt.
    m_Quads[slot]->SetAlpha(DirtAlpha(m_pLevel, m_Tiles[slot].first, m_Tiles[slot].second));
    m_Quads[slot]->Update(dt);
  }
  const int dirty = m_pLevel->GetDirtyCount();
  m_iDue = 0;
  if (dirty > 0) {
    // More dirty tiles mean a shorter interval. With 5 dirty tiles it is 0.07 seconds; after 0.2
    // seconds 2 bubbles are due and the spawn time moves on by 0.14, so the remaining 0.06 counts
    // towards the next one.
    const float interval = kSpawnInterval / static_cast<float>(dirty);
    m_iDue = static_cast<int>((m_fTime - m_fLastSpawn) / interval);
    m_fLastSpawn += interval * static_cast<float>(m_iDue);
  }
  for (size_t slot = 0; slot < m_Quads.size(); ++slot)
    if (m_Quads[slot] && !m_Quads[slot]->IsPlaying()) {
      m_Quads[slot].reset();
      m_Free.push_back(static_cast<int>(slot));
    }
  for (int i = 0; i < m_iDue; ++i)
    Spawn();
  // Sorting comes after spawning so that new bubbles are in the draw order at once. Squared
  // distances order the same way as real ones and save the root.
  const QVec3& eye = m_pCamera->GetPosition();
  for (size_t slot = 0; slot < m_Quads.size(); ++slot) {
    m_Distances[slot] = 0;
    if (m_Quads[slot]) {
      const QVec3 d = m_Quads[slot]->GetPosition() - eye;
      m_Distances[slot] = d.x * d.x + d.y * d.y + d.z * d.z;
    }
  }
  m_Order.resize(m_Quads.size());
  for (size_t i = 0; i < m_Order.size(); ++i)
    m_Order[i] = static_cast<int>(i);
  // Blended quads have to be drawn from far to near. The stable sort keeps slots at equal distance
  // in slot order, so they do not swap from frame to frame.
  std::stable_sort(m_Order.begin(), m_Order.end(),
                   [&](int a, int b) { return m_Distances[static_cast<size_t>(a)] > m_Distances[static_cast<size_t>(b)]; });
  m_fTime += dt;
}

void CLabCleanBubbles::Spawn() {
  // Also guards the remainder below against division by zero.
  const int dirty = m_pLevel->GetDirtyCount();
  if (dirty <= 0)
    return;
  auto quad = std::make_unique<CSpriteSheetQuad>();
  quad->Init(m_pTexture, m_pCamera, kSheetColumns, kSheetRows, -1);
  const float r = RandomFloat(0, 1);
  // One random number sets both values: r = 0 gives size 20 at rate 13, r = 1 gives size 10 at
  // rate 17, so smaller bubbles play faster.
  const float size = 20 - 10 * r;
  quad->SetSize(size, size);
  quad->SetFrameRate(13 + 4 * r);
  // The k-th dirty tile, row by row.
  int k = Plat_Rand() % dirty;
  unsigned column = 0, row = 0;
  bool found = false;
  for (unsigned i = 0; i < m_pLevel->GetHeight() && !found; ++i)
    for (unsigned j = 0; j < m_pLevel->GetWidth() && !found; ++j)
      if (m_pLevel->IsDirty(j, i) && k-- == 0) {
        column = j;
        row = i;
        found = true;
      }
  float x = 0, y = 0;
  m_pLevel->GetTileCentre(column, row, &x, &y);
  const float c = m_pLevel->GetCellSize();
  // Keeps the centre at least 10, half the largest bubble, from the tile's edges. For a cell of 40
  // the offset runs from -10 to 10.
  x += (c - 20) * RandomFloat(0, 1) - (c / 2 - 10);
  y += (c - 20) * RandomFloat(0, 1) - (c / 2 - 10);
  quad->SetPosition(QVec3(x, y, 7));
  quad->SetAlpha(DirtAlpha(m_pLevel, column, row));
  quad->Play(true);
  const int slot = TakeSlot(&m_Free, &m_Quads, &m_Distances, &m_Tiles);
  m_Quads[static_cast<size_t>(slot)] = std::move(quad);
  m_Tiles[static_cast<size_t>(slot)] = {column, row};
  ++m_iSpawned;
}

void CLabCleanBubbles::Render() {
  if (!m_bActive || !m_pTexture)
    return;
  for (int slot : m_Order)
    if (static_cast<size_t>(slot) < m_Quads.size() && m_Quads[static_cast<size_t>(slot)])
      m_Quads[static_cast<size_t>(slot)]->Render(false);
}

// ---- shine

CLabCleanShine::CLabCleanShine(CTexture* texture, CQWCamera* camera, CLabCleanLevel* level)
    : m_pTexture(texture), m_pCamera(camera), m_pLevel(level) {
  // The sum is tested first because subtracting 1 from an unsigned 0 would wrap to a huge count.
  if (level && level->GetWidth() + level->GetHeight() > 0)
    m_uDiagonals = level->GetWidth() + level->GetHeight() - 1;
}

CLabCleanShine::~CLabCleanShine() = default;

void CLabCleanShine::Start() {
  if (m_bActive)
    return;
  m_bActive = true;
  m_fTime = 0;
  m_fLastSweep = 0;
  m_uNextDiagonal = 0;
}

int CLabCleanShine::GetLiveCount() const {
  return static_cast<int>(std::count_if(m_Quads.begin(), m_Quads.end(), [](const auto& q) { return q != nullptr; }));
}

// Diagonals without clean tiles are skipped at once, so the glint does not pause on them. If none
// is left, the next index moves past the end and further calls find nothing until a new sweep
// starts at 0.
void CLabCleanShine::CollectFrom(unsigned from) {
  const unsigned width = m_pLevel->GetWidth(), height = m_pLevel->GetHeight();
  for (unsigned a = from; a < m_uDiagonals; ++a) {
    for (const auto& tile : GetLabDiagonal(width, height, a))
      if (m_pLevel->IsClean(tile.first, tile.second))
        m_Collected.push_back(tile);
    if (!m_Collected.empty()) {
      m_uNextDiagonal = a + 1;
      return;
    }
  }
  m_uNextDiagonal = m_uDiagonals;
}

void CLabCleanShine::Update(float dt) {
  if (!m_bActive || !m_pCamera || !m_pLevel)
    return;
  for (auto& quad : m_Quads)
    if (quad)
      quad->Update(dt);
  // The sweep time is not moved while no tile has been cleaned, so once six seconds have passed
  // the first cleaned tile starts a sweep at the next update.
  if (m_pLevel->GetCleanedCount() > 0 && m_fTime - m_fLastSweep >= kSweepInterval) {
    CollectFrom(0);
    m_fLastSweep = m_fTime;
    ++m_iSweeps;
  }
  // The next diagonal starts when the newest glint is past half its frames, so neighbouring
  // diagonals overlap. The quads added below replace m_pLast, which keeps one glint from
  // triggering two diagonals.
  if (m_pLast && m_pLast->IsPlaying() &&
      m_pLast->GetFramePosition() > static_cast<float>(m_pLast->GetFrameCount()) / 2)
    CollectFrom(m_uNextDiagonal);
  for (size_t slot = 0; slot < m_Quads.size(); ++slot)
    if (m_Quads[slot] && !m_Quads[slot]->IsPlaying()) {
      // m_pLast does not own its quad and must be cleared before the quad is destroyed, or the
      // test above would read freed memory.
      if (m_Quads[slot].get() == m_pLast)
        m_pLast = nullptr;
      m_Quads[slot].reset();
      m_Free.push_back(static_cast<int>(slot));
    }
  const float c = m_pLevel->GetCellSize();
  for (const auto& tile : m_Collected) {
    auto quad = std::make_unique<CSpriteSheetQuad>();
    quad->Init(m_pTexture, m_pCamera, kSheetColumns, kSheetRows, -1);
    quad->SetSize(c, c);
    quad->SetFrameRate(kFrameRate);
    quad->SetPlane(0);
    float x = 0, y = 0;
    m_pLevel->GetTileCentre(tile.first, tile.second, &x, &y);
    quad->SetPosition(QVec3(x, y, 2));
    quad->Play(true);
    // The pointer stays valid after the move into the slot, since only ownership changes hands.
    m_pLast = quad.get();
    const int slot = TakeSlot(&m_Free, &m_Quads, &m_Tiles);
    m_Quads[static_cast<size_t>(slot)] = std::move(quad);
    m_Tiles[static_cast<size_t>(slot)] = tile;
  }
  m_Collected.clear();
  m_fTime += dt;
}

void CLabCleanShine::Render() {
  if (!m_bActive || !m_pTexture)
    return;
  for (auto& quad : m_Quads)
    if (quad)
      quad->Render(false);
}
