/* Preloaded into the compilers by scripts/run-tests.sh. The compiler keeps its syntax
 * trees in anonymous mappings of a few megabytes each; the kernel gives those huge
 * pages only when asked, and otherwise faults them in a small page at a time, which is
 * dear on a virtual machine. This asks for huge pages on every anonymous private
 * mapping of 2 MB or more and changes nothing else. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>

typedef void* (*mmap_fn)(void*, size_t, int, int, int, off_t);

static mmap_fn real_mmap;
static mmap_fn real_mmap64;

__attribute__((constructor)) static void find_mmap(void) {
  real_mmap = (mmap_fn)dlsym(RTLD_NEXT, "mmap");
  real_mmap64 = (mmap_fn)dlsym(RTLD_NEXT, "mmap64");
}

static void* advise(void* p, size_t length, int flags) {
  if (p != MAP_FAILED && (flags & MAP_ANONYMOUS) && (flags & MAP_PRIVATE) && length >= ((size_t)2 << 20))
    madvise(p, length, MADV_HUGEPAGE);
  return p;
}

/* A mapping asked for before the constructor ran (by another library's constructor)
 * looks the C library's mmap up first. */
static void* call(mmap_fn fn, void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  if (!fn)
    fn = (mmap_fn)dlsym(RTLD_NEXT, "mmap");
  return fn(addr, length, prot, flags, fd, offset);
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  return advise(call(real_mmap, addr, length, prot, flags, fd, offset), length, flags);
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  return advise(call(real_mmap64 ? real_mmap64 : real_mmap, addr, length, prot, flags, fd, offset), length, flags);
}
