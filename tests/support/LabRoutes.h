// A small solver for the lab floors: a route that cleans every dirty tile of a
// layout without Luna ever stepping onto a wet tile (a cleaned one or a hole).
// Each step says where Luna stands and which neighbour she pumps at; the walk to
// that tile goes over dry tiles only (dirty ones included), found by a breadth-first
// search. Depth-first over the next tile to clean, the most cornered first, giving
// up a branch as soon as a dirty tile can no longer be reached. Header only.
#pragma once
#include <cstdint>
#include <deque>
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "minigames/labclean/CLabCleanLevel.h"

// Directions as the lab game numbers them: 0 towards the camera (row + 1), 1 right
// (column + 1), 2 away (row - 1), 3 left (column - 1).
struct SLabTile {
  int column, row;
  bool operator==(const SLabTile& o) const { return column == o.column && row == o.row; }
};
struct SLabStep {
  SLabTile stand;  // where Luna pumps from
  int direction;   // towards the tile she cleans
};

class CLabSolver {
 public:
  explicit CLabSolver(int level) : m_pLayout(GetLabLayout(level)) {
    m_iWidth = static_cast<int>(m_pLayout->width);
    m_iHeight = static_cast<int>(m_pLayout->height);
    for (int r = 0; r < m_iHeight; ++r)
      for (int c = 0; c < m_iWidth; ++c) {
        const int code = m_pLayout->codes[r * m_iWidth + c];
        m_Blocked.push_back(code == 4);
        m_Wet.push_back(code == 2 || code == 3);
        m_Dirty.push_back(code == 1 || code == 2);
        if (code == 5)
          m_Start = {c, r};
      }
    m_InitialWet = m_Wet;
    m_InitialDirty = m_Dirty;
  }

  static SLabTile Step(SLabTile t, int direction) {
    static const int dc[4] = {0, 1, 0, -1}, dr[4] = {1, 0, -1, 0};
    return {t.column + dc[direction], t.row + dr[direction]};
  }
  SLabTile GetStart() const { return m_Start; }

  // The route, empty when none was found.
  std::vector<SLabStep> Solve() {
    std::vector<SLabStep> route;
    m_Wet = m_InitialWet;
    m_Dirty = m_InitialDirty;
    m_Failed.clear();
    m_iBudget = 2000000;
    Search(m_Start, &route);
    return route;
  }

  // The shortest walk from `from` to `to` over dry, unblocked tiles, as directions;
  // the wet and dirty state is the one after the steps before `upTo` of `route`.
  std::vector<int> Walk(const std::vector<SLabStep>& route, size_t upTo, SLabTile from, SLabTile to) const {
    std::vector<bool> wet = m_InitialWet;
    for (size_t i = 0; i < upTo; ++i) {
      const SLabTile t = Step(route[i].stand, route[i].direction);
      wet[Index(t)] = true;
    }
    std::vector<int> previous(m_Blocked.size(), -1);
    std::vector<bool> seen(m_Blocked.size(), false);
    std::deque<SLabTile> queue{from};
    seen[Index(from)] = true;
    while (!queue.empty()) {
      const SLabTile t = queue.front();
      queue.pop_front();
      if (t == to)
        break;
      for (int d = 0; d < 4; ++d) {
        const SLabTile n = Step(t, d);
        if (!Inside(n) || seen[Index(n)] || m_Blocked[Index(n)] || wet[Index(n)])
          continue;
        seen[Index(n)] = true;
        previous[Index(n)] = d;
        queue.push_back(n);
      }
    }
    std::vector<int> path;
    for (SLabTile t = to; !(t == from);) {
      const int d = previous[Index(t)];
      if (d < 0)
        return {};
      path.insert(path.begin(), d);
      t = Step(t, (d + 2) % 4);
    }
    return path;
  }

 private:
  bool Inside(SLabTile t) const { return t.column >= 0 && t.row >= 0 && t.column < m_iWidth && t.row < m_iHeight; }
  size_t Index(SLabTile t) const { return static_cast<size_t>(t.row * m_iWidth + t.column); }
  bool Dry(SLabTile t) const { return Inside(t) && !m_Blocked[Index(t)] && !m_Wet[Index(t)]; }

  // Tiles Luna can reach from `at`.
  std::vector<bool> Reach(SLabTile at) const {
    std::vector<bool> seen(m_Blocked.size(), false);
    std::deque<SLabTile> queue{at};
    seen[Index(at)] = true;
    while (!queue.empty()) {
      const SLabTile t = queue.front();
      queue.pop_front();
      for (int d = 0; d < 4; ++d) {
        const SLabTile n = Step(t, d);
        if (Dry(n) && !seen[Index(n)]) {
          seen[Index(n)] = true;
          queue.push_back(n);
        }
      }
    }
    return seen;
  }

  // The position's region and the dirty tiles (the wet ones follow from them).
  std::vector<bool> Key(const std::vector<bool>& reach) const {
    std::vector<bool> key = m_Dirty;
    key.insert(key.end(), reach.begin(), reach.end());
    return key;
  }

  bool Search(SLabTile at, std::vector<SLabStep>* route) {
    if (--m_iBudget < 0)
      return false;
    const std::vector<bool> reach = Reach(at);
    int remaining = 0;
    for (size_t i = 0; i < m_Dirty.size(); ++i) {
      if (!m_Dirty[i])
        continue;
      ++remaining;
      // A dirty tile (walkable) outside the reach can never be cleaned.
      if (!reach[i])
        return false;
    }
    if (remaining == 0)
      return true;
    const std::vector<bool> key = Key(reach);
    if (m_Failed.count(key))
      return false;
    // Candidates: a dirty tile with a reachable dry neighbour to pump from.
    struct SCandidate {
      int exits;
      SLabStep step;
    };
    std::vector<SCandidate> candidates;
    for (int r = 0; r < m_iHeight; ++r)
      for (int c = 0; c < m_iWidth; ++c) {
        const SLabTile t{c, r};
        if (!m_Dirty[Index(t)])
          continue;
        int exits = 0;
        for (int d = 0; d < 4; ++d)
          exits += Dry(Step(t, d)) ? 1 : 0;
        for (int d = 0; d < 4; ++d) {
          const SLabTile stand = Step(t, d);
          if (Dry(stand) && reach[Index(stand)]) {
            candidates.push_back({exits, {stand, (d + 2) % 4}});
            break;
          }
        }
      }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.exits < b.exits; });
    for (const SCandidate& candidate : candidates) {
      const SLabTile target = Step(candidate.step.stand, candidate.step.direction);
      // Try each dry reachable neighbour to pump from (which one matters: Luna ends there).
      for (int d = 0; d < 4; ++d) {
        const SLabTile stand = Step(target, d);
        if (!Dry(stand) || !reach[Index(stand)])
          continue;
        m_Dirty[Index(target)] = false;
        m_Wet[Index(target)] = true;
        route->push_back({stand, (d + 2) % 4});
        if (Search(stand, route))
          return true;
        route->pop_back();
        m_Dirty[Index(target)] = true;
        m_Wet[Index(target)] = false;
      }
    }
    m_Failed.insert(key);
    return false;
  }

  const SLabLayout* m_pLayout;
  int m_iWidth = 0, m_iHeight = 0;
  std::vector<bool> m_Blocked, m_Wet, m_Dirty, m_InitialWet, m_InitialDirty;
  SLabTile m_Start{0, 0};
  std::set<std::vector<bool>> m_Failed;
  int m_iBudget = 0;
};
