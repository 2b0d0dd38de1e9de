// Message boxes: a handler from the window layer, or standard error.
#include "platform/win/PlatMessageBox.h"

#include <cstdio>

namespace {
// Holds one handler for the whole process, built on first use; a message goes to it first, and to
// standard error if it is empty or returns false.
std::function<bool(const char*, const char*, unsigned)>& Handler() {
  static std::function<bool(const char*, const char*, unsigned)> handler;
  return handler;
}
}  // namespace

void Plat_MessageBox(const char* text, const char* title, unsigned flags) {
  if (Handler() && Handler()(text, title, flags))
    return;
  // Null strings print as empty, because %s requires a valid pointer.
  std::fprintf(stderr, "[%s]\n%s\n", title ? title : "", text ? text : "");
  std::fflush(stderr);
}

void Plat_SetMessageBoxHandler(std::function<bool(const char*, const char*, unsigned)> handler) {
  Handler() = std::move(handler);
}
