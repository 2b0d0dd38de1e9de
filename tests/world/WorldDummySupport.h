// Dummies for the world marker tests: a dummy at a position with properties given
// as name/value pairs, owned by a list that deletes them. Header only.
#pragma once
#include <initializer_list>
#include <utility>

#include "scene/baseloader.h"
#include "scene/property.h"

class CTestDummies {
 public:
  CTestDummies() = default;
  ~CTestDummies() {
    for (CSceneDummy* d : m_list)
      delete d;
  }
  CTestDummies(const CTestDummies&) = delete;
  CTestDummies& operator=(const CTestDummies&) = delete;

  CSceneDummy* Add(const QVec3& position, std::initializer_list<std::pair<const char*, const char*>> properties) {
    auto* dummy = new CSceneDummy;
    dummy->position = position;
    for (const auto& p : properties)
      dummy->properties->Add(p.first, p.second);
    m_list.push_back(dummy);
    return dummy;
  }
  CDummyList& List() { return m_list; }

 private:
  CDummyList m_list;
};
