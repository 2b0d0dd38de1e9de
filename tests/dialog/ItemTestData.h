// The item database of the dialog tests: one set of items, phrases and trader
// values, loaded once per test program into the database singleton from whichever
// data folder the first test that needs it works in.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "dialog/CInventoryItem.h"
#include "game/CPhraseManager.h"
#include "support/TempDir.h"
#include "tools/formats/ItemFiles.h"

inline const char kItemPhrases[] =
    "<Phrases>\r\n"
    "<Phrase Name=\"cap\" Text=\"Caption\" />\r\n"
    "<Phrase Name=\"desc\" Text=\"Description\" />\r\n"
    "<Phrase Name=\"Use\" Text=\"Use it\" />\r\n"
    "<Phrase Name=\"longword\" Text=\"Unbelievablylongwordthatfillsmorethanawholetooltipline\" />\r\n"
    "<Phrase Name=\"empty\" Text=\"\" />\r\n"
    "</Phrases>\r\n";

// food (icon 5), map (mission), flower (quest), ring1 and chain (jewelry), an
// element without a factory, icon numbers 0 and 70 (both shown as icon 0), a
// potion with an empty description and a stone with one long word.
inline std::string TestItemsXml() {
  std::vector<SItemDef> items(11);
  items[0] = {false, "food", 5, 12, "Food", "cap", "desc", true, "", "", 0, 0, 0};
  items[1] = {false, "map", 0, 0, "mission", "cap", "desc", false, "", "", 0, 0, 0};
  items[2] = {false, "flower", 3, 0, "quest", "cap", "desc", false, "", "", 0, 0, 0};
  items[3] = {true, "ring1", 1, 0, "clothes", "cap", "desc", false, "", "ring", 0, 2, 0};
  items[4] = {true, "chain", 1, 0, "fun", "cap", "desc", false, "", "NeckLace", 1, 0, 3};
  items[5] = {false, "icon0", 0, 0, "fun", "cap", "desc", false, "", "", 0, 0, 0};
  items[6] = {false, "icon70", 70, 0, "fun", "cap", "desc", false, "", "", 0, 0, 0};
  items[7] = {false, "potion", 2, 30, "lunapotions", "cap", "empty", true, "Use", "", 0, 0, 0};
  items[8] = {false, "stone", 10, 5, "valuable", "cap", "longword", false, "", "", 0, 0, 0};
  items[9] = {false, "gem", 64, 50, "crystal", "cap", "desc", false, "", "", 0, 0, 0};
  items[10] = {false, "berry", 9, 2, "food", "cap", "desc", false, "", "", 0, 0, 0};
  std::string text = WriteItemsXml(items);
  // "IconNr" 0 is written as absent by the writer; write it by hand, and a tag
  // without a factory, and "price" with a fraction.
  text.replace(text.find("<Item Name=\"icon0\""), 18, "<Item Name=\"icon0\" IconNr=\"0\"");
  text.replace(text.find("price=\"12\""), 10, "price=\"12.9\"");
  text.replace(text.find("</Items>"), 0, "  <Gadget Name=\"skipped\" type=\"fun\" />\r\n");
  return text;
}
inline constexpr int kTestItemCount = 11;

// Writes the files into the data folder of `dir` and loads the database from them
// (whatever an earlier test, such as a game start, loaded before).
inline void LoadTestItems(const CTempDir& dir) {
  dir.Write("QW_BigFile\\World\\Config\\items.xml", TestItemsXml());
  dir.Write("QW_BigFile\\World\\Config\\itemvalues.xml",
            WriteItemValuesXml({{"joe", {{"food", 40, 120}, {"FOOD", 50, 150}}}, {"Matt", {}}}));
  dir.Write("QW_BigFile\\Dialogs\\Phrases\\itemtest.xml", kItemPhrases);
  CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\itemtest.xml");
  CItemDatabase::GetInstance()->Clear();
  const bool loaded = CItemDatabase::GetInstance()->Load();
  ASSERT_TRUE(loaded);
}
