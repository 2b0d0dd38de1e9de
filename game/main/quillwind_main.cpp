// Process entry of the game: the command line goes to the engine's entry as one string.
#include <string>

#include "Ostrel_src/Ostrel.h"
#include "game/CKeySet.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      commandLine += ' ';
    commandLine += argv[i];
  }
  // The key bindings are read before the program proper starts.
  CreateKeySets();
  return WinMain(nullptr, nullptr, commandLine.c_str(), 1);
}
