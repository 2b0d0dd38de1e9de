// The viewer's "chat" mode: a chat of a chat file played on its own.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

// Argument "NAME,ID": the chat file's name (Joe) and the chat's id (Hello). The
// lines advance every two seconds; answers then move down once a second and the
// last one is taken.
std::unique_ptr<CViewerScene> OpenViewerChat(const std::string& argument);
