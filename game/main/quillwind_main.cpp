// Process entry of the game.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("Quillwind: engine services are ready; the game window is not built yet.\n");
  return 0;
}
