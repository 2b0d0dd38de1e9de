// The block statements of a script: Actions (statements run in order), If (pairs of
// Conditions and Actions with an optional Else) and Conditions (Test lines that must
// all hold). Each block owns its children.
#pragma once
#include <memory>
#include <vector>

#include "dialog/CStatetment.h"

class CXMLTag;
class CTestStatetment;

using CStatetmentList = std::vector<std::unique_ptr<CStatetment>>;

class CActionsBlock : public CStatetment {
 public:
  // Actions blocks nested deeper than this are refused: fatal, naming the script file.
  static constexpr int MAX_DEPTH = 256;

  // One child per child element, made by the statement factory of its tag; a tag
  // without a factory (or one that makes nothing) is fatal, and so is a block
  // nested more than MAX_DEPTH deep.
  explicit CActionsBlock(const CXMLTag* element);
  // Nested Actions and If blocks are taken apart one by one: no destructor runs
  // inside another for each level of the tree.
  ~CActionsBlock() override;
  // Moves the children into `out`.
  void TakeChildren(CStatetmentList* out);
  bool Execute(CStatetmentPath& path, float dt) override;

  int GetCount() const { return static_cast<int>(m_children.size()); }
  CStatetment* GetChild(int index) const { return m_children[index].get(); }

 private:
  CStatetmentList m_children;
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
  // Freed as an Actions block is.
  ~CIfBlock() override;
  // Moves the Conditions, Actions and Else blocks into `out`.
  void TakeChildren(CStatetmentList* out);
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
