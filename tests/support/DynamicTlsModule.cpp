// A loadable module with a small thread-local block. Loaded with dlopen, the block
// is reached through __tls_get_addr, and the C library gives each thread its own
// copy of it from malloc on the thread's first use.
#include <cstdlib>

namespace {
struct Block {
  void* held;
  char pad[32];
};
thread_local Block qw_tls_block;
}  // namespace

extern "C" {
// Keeps a new heap block reachable only through this thread's copy.
void qw_tls_hold() {
  qw_tls_block.held = std::malloc(24);
}

void qw_tls_release() {
  std::free(qw_tls_block.held);
  qw_tls_block.held = nullptr;
}
}
