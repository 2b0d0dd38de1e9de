// The block statements of a script: Actions (statements run in order), If (pairs of
// Conditions and Actions with an optional Else) and Conditions (Test lines that must
// all hold). Each block owns its children.
#pragma once
#include <memory>
#include <vector>

#include "dialog/CStatetment.h"

class CXMLTag;
class CTestStatetment;

class CActionsBlock : public CStatetment {
 public:
  // One child per child element, made by the statement factory of its tag; a tag
  // without a factory (or one that makes nothing) is fatal.
  explicit CActionsBlock(const CXMLTag* element);
  ~CActionsBlock() override;
  bool Execute(CStatetmentPath& path, float dt) override;

  int GetCount() const { return static_cast<int>(m_children.size()); }
  CStatetment* GetChild(int index) const { return m_children[index].get(); }

 private:
  std::vector<std::unique_ptr<CStatetment>> m_children;
};

class CConditionsBlock : public CStatetment {
 public:
  // Every "Test" child becomes a Test line; other children are ignored.
  explicit CConditionsBlock(const CXMLTag* element);
  ~CConditionsBlock() override;
  // True when every Test holds (an empty block holds).
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  std::vector<std::unique_ptr<CTestStatetment>> m_tests;
};

class CIfBlock : public CStatetment {
 public:
  // "Conditions" and "Actions" children in document order, paired by index, and the
  // first "Else"; other children are ignored.
  explicit CIfBlock(const CXMLTag* element);
  ~CIfBlock() override;
  // Runs the Actions of the first Conditions that hold, else the Else. A Conditions
  // without an Actions of its index has an empty branch, which finishes at once.
  bool Execute(CStatetmentPath& path, float dt) override;
  // True when the block has an Else or one of its Conditions holds (run with dt 0).
  bool IsApplicable(CStatetmentPath& path);

  int GetConditionsCount() const { return static_cast<int>(m_conditions.size()); }
  int GetActionsCount() const { return static_cast<int>(m_actions.size()); }
  CConditionsBlock* GetConditions(int index) const { return m_conditions[index].get(); }
  bool HasElse() const { return m_else != nullptr; }
  CActionsBlock* GetActions(int index) const { return m_actions[index].get(); }

 private:
  std::vector<std::unique_ptr<CConditionsBlock>> m_conditions;
  std::vector<std::unique_ptr<CActionsBlock>> m_actions;
  std::unique_ptr<CActionsBlock> m_else;
};
