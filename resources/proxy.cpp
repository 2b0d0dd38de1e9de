// Resource lists: loading makes every entry through the group its "Type" names;
// unloading removes every entry's name from that group again.
#include <memory>
#include <string>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"

namespace {

// What is wrong with a list the reader refused: missing, unreadable, empty, cut
// inside a quote or bracket, or without any tag.
std::string DescribeFailure(const CXMLDocument& document, const char* listFile) {
  if (document.GetTagCount() > 0)
    return "is malformed (a quote, parenthesis or bracket is not closed)";
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(listFile) : nullptr;
  if (!file)
    return g_pFileOpener ? g_pFileOpener->GetOpenFailure() : "not found";
  const int size = file->GetSize();
  g_pFileOpener->Close(file);
  return size <= 0 ? "is empty" : "holds no \"Resources\" tag";
}

// Reads the list (fatal at `line` when it cannot be read) and calls each(group,
// entry) for every child of "Resources" whose type names a group. False when the
// list has no "Resources" tag.
template <class Each>
bool ForEachEntry(const CResManager& manager, const char* listFile, int line, Each each) {
  auto document = std::make_unique<CXMLDocument>();
  if (!document->LoadFile(listFile, true)) {
    const std::string failure = DescribeFailure(*document, listFile);
    // The tree of a damaged file goes before the process does: its freeing is
    // part of what a damaged file must not break.
    document.reset();
    // "Proxy file %s not found" when there is no such file.
    OSTREL_FATAL_AT(".\\proxy", line, "Proxy file %s %s", listFile, failure.c_str());
  }
  CXMLTag* resources = document->GetTag("Resources");
  if (!resources)
    return false;
  for (auto* node = resources->GetChildren().GetNext(nullptr); node; node = node->next) {
    if (CResGroup* group = manager.FindGroup(node->item->GetString("Type", "Unknown")))
      each(group, node->item);
  }
  return true;
}

}  // namespace

bool CResManager::LoadList(const char* listFile) {
  return ForEachEntry(*this, listFile, 72, [](CResGroup* group, const CXMLTag* entry) {
    group->CreateFromXml(entry);
    Plat_Sleep(0);  // lets the loading screen draw
  });
}

bool CResManager::UnloadList(const char* listFile) {
  return ForEachEntry(*this, listFile, 107, [](CResGroup* group, const CXMLTag* entry) {
    group->Remove(entry->GetString("Name", "Unknown"));
  });
}
