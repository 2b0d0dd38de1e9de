// "ShowChatOptions": the standard options chat of "ChatOptions.xml". Each
// Conditions child decides whether the answer of its index is enabled; the answer
// taken runs the Actions child of the same index. Answer 3 is never offered while
// answer 2 is, nor while a quest is assigned; answer 1 shows the options again
// after its actions. Main thread only.
#pragma once
#include <vector>

#include "dialog/CActionsBlock.h"

class CChatOptionsBlock : public CIfBlock {
 public:
  // Before any options chat has ended.
  static constexpr int NO_CHOICE = 4;

  explicit CChatOptionsBlock(const CXMLTag* element);
  // Pauses while the options chat shows, then runs the chosen answer's Actions.
  // An answer without Actions while the block has some is fatal.
  bool Execute(CStatetmentPath& path, float dt) override;

  // One flag per Conditions child (1 enabled), as the options chat gets them.
  std::vector<int> MakeFlags() const;
  int GetLastChoice() const { return m_iLastChoice; }

 private:
  int m_iLastChoice = NO_CHOICE;
};
