// Writer of ".\buttons.ini": one section per key set, each action's key codes under
// the action name followed by a digit.
#pragma once
#include <string>
#include <vector>

struct SButtonAction {
  std::string name;
  // Codes written under the digits 0, 1, ... in order; -1 skips its digit, every
  // other value (0 and negatives too) is written as it is.
  std::vector<int> codes;
};

struct SButtonSection {
  std::string name;
  std::vector<SButtonAction> actions;
};

// All fifteen key sets with the game's usual bindings (arrow keys, Enter, Escape,
// Space, letters and the mouse buttons).
std::vector<SButtonSection> DefaultButtonSections();
// The ini text, CR LF line ends; each action's first code under `firstDigit`.
// The game's key sets read the digits from 0, its pause screens show the keys
// from digit 1 on.
std::string WriteButtonsIni(const std::vector<SButtonSection>& sections, int firstDigit = 0);
// Finds an action of a section; null when missing.
SButtonAction* FindButtonAction(std::vector<SButtonSection>& sections, const std::string& section,
                                const std::string& action);
