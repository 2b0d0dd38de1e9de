// The ".\buttons.ini" writer.
#include "tools/formats/ButtonsIni.h"

namespace {
// Virtual-key codes.
enum : int {
  // Supplies the default key bindings and turns lists of sections into ini text. A caller takes
  // the list from DefaultButtonSections, may change an action through the pointer from
  // FindButtonAction, and passes the list to WriteButtonsIni. The codes stay plain integers on the
  // whole way and are written in decimal, so these values appear in the file as they stand here.
  kLButton = 1, kRButton = 2, kBack = 8, kTab = 9, kReturn = 13, kShift = 16, kControl = 17, kEscape = 27,
  kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46,
};
// Also used for '1' to '3', whose key codes equal their characters too. Letters must be upper
// case: 'W' gives 87, the W key, while a lower-case letter's value is the code of some other key.
int Letter(char c) { return c; }  // 'A'..'Z' are their own codes
}  // namespace

// Builds a new list on each call, so a caller's changes do not reach later calls. The order of an
// action's codes decides their digits: "Select" in "Menu" becomes Select0=13 and Select1=32 with
// the default first digit.
std::vector<SButtonSection> DefaultButtonSections() {
  // The braces fill the structs by position, so the name must stay the first field and the list
  // the second. A single code such as {kUp} is a list of one element, not a vector size.
  return {
      {"HiScore",
       {{"Left", {kLeft}}, {"Right", {kRight}}, {"Up", {kUp}}, {"Down", {kDown}}, {"Select", {kReturn}},
        {"Backspace", {kBack, kDelete}}}},
      {"Menu",
       {{"Left", {kLeft}}, {"Right", {kRight}}, {"Up", {kUp}}, {"Down", {kDown}}, {"Select", {kReturn, kSpace}},
        {"Escape", {kEscape}}}},
      {"World",
       {{"Forward", {kUp, Letter('W')}}, {"Back", {kDown, Letter('S')}}, {"Left", {kLeft, Letter('A')}},
        {"Right", {kRight, Letter('D')}}, {"Run", {kShift}}, {"ToggleRun", {Letter('R')}},
        {"Action", {kReturn, kSpace}}, {"Inventory", {Letter('I')}}, {"Quest", {Letter('Q')}},
        {"Mission", {Letter('M')}}, {"QuestMission", {kTab}}, {"Drink", {Letter('E')}}}},
      {"Dressing",
       // "PrevClothes" steps to the next style, so it sits on Right and its fellow on Left.
       {{"PrevClothes", {kRight}}, {"NextClothes", {kLeft}}, {"PrevGroup", {kUp}}, {"NextGroup", {kDown}},
        {"DressUp", {kReturn}}, {"NPCUp", {Letter('W')}}, {"NPCDown", {Letter('S')}},
        {"RotClothesLeft", {Letter('A')}}, {"RotClothesRight", {Letter('D')}}}},
      {"Inventory",
       {{"Up", {kUp}}, {"Down", {kDown}}, {"Left", {kLeft}}, {"Right", {kRight}}, {"Use", {kReturn}},
        {"Escape", {kEscape, Letter('I')}}, {"Tab", {kTab}}, {"TogglePokemon", {Letter('P')}}}},
      {"River", {{"Up", {kUp}}, {"Down", {kDown}}, {"Left", {kLeft}}, {"Right", {kRight}}, {"Escape", {kEscape}}}},
      {"Boat",
       {{"LeftForward", {Letter('Q')}}, {"LeftBackward", {Letter('A')}}, {"RightForward", {Letter('E')}},
        {"RightBackward", {Letter('D')}}}},
      {"Boring",
       {{"Mash1", {Letter('Q')}}, {"Mash2", {Letter('A')}}, {"Mash3", {Letter('E')}}, {"Up", {kUp}},
        {"Down", {kDown}}, {"Left", {kLeft}}, {"Right", {kRight}}}},
      {"LabClean",
       {{"Up", {kUp}}, {"Down", {kDown}}, {"Left", {kLeft}}, {"Right", {kRight}}, {"Clean", {kSpace, kControl}}}},
      {"HitIt",
       {{"Left", {kLeft}}, {"Right", {kRight}}, {"Up", {kUp}}, {"Down", {kDown}}, {"Jump", {kSpace}},
        {"Hit", {kControl, kLButton}}}},
      {"Common", {{"Zoom", {Letter('Z')}}, {"Pause", {kEscape}}, {"Start", {kReturn}}, {"Return", {kBack}}}},
      {"Invention",
       {{"Up", {kUp}}, {"Down", {kDown}}, {"Left", {kLeft}}, {"Right", {kRight}}, {"Create", {kReturn, kSpace}},
        {"Destroy", {kDelete}}}},
      {"Kitten",
       {{"RaiseHand", {kSpace}}, {"RotateLeft", {Letter('Q')}}, {"RotateRight", {Letter('E')}},
        {"Recharge1", {Letter('1')}}, {"Recharge2", {Letter('2')}}, {"Recharge3", {Letter('3')}}, {"Up", {kUp}},
        {"Down", {kDown}}, {"Left", {kLeft}}, {"Right", {kRight}}}},
      {"Battles",
       {{"Left", {kLeft}}, {"Right", {kRight}}, {"Select", {kReturn, kSpace}}, {"Escape", {kEscape}},
        {"Recharge1", {Letter('1')}}, {"Recharge2", {Letter('2')}}, {"Recharge3", {Letter('3')}},
        {"YourStats", {Letter('Y')}}, {"EnemyStats", {Letter('N')}}, {"LastStats", {Letter('L')}}}},
      {"Arrow", {{"AimFire", {kLButton, kSpace}}}},
  };
}

std::string WriteButtonsIni(const std::vector<SButtonSection>& sections, int firstDigit) {
  std::string text;
  for (const SButtonSection& section : sections) {
    text += "[" + section.name + "]\r\n";
    // The digit follows the position in the list, so a skipped -1 leaves a gap instead of moving
    // later codes down. With firstDigit 1, the codes 13, -1, 32 are written under digits 1 and 3.
    for (const SButtonAction& action : section.actions)
      for (size_t digit = 0; digit < action.codes.size(); ++digit)
        if (action.codes[digit] >= 0 || action.codes[digit] < -1)
          text += action.name + std::to_string(firstDigit + static_cast<int>(digit)) + "=" +
                  std::to_string(action.codes[digit]) + "\r\n";
    // A section without actions still gets its heading and this blank line.
    text += "\r\n";
  }
  return text;
}

// The pointer leads into the caller's list, so changes through it show up in the next
// WriteButtonsIni. It becomes invalid once the sections or that section's actions are reallocated.
SButtonAction* FindButtonAction(std::vector<SButtonSection>& sections, const std::string& section,
                                const std::string& action) {
  // Names must match exactly, including case. The first match wins, and if a section name occurs
  // twice, the search goes on to the second when the first lacks the action.
  for (SButtonSection& s : sections)
    if (s.name == section)
      for (SButtonAction& a : s.actions)
        if (a.name == action)
          return &a;
  return nullptr;
}
