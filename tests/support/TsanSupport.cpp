// Test support of the ThreadSanitizer build: the leak check the test main asks
// for does not exist without AddressSanitizer (it finds nothing here), and what
// happens inside the system's uninstrumented libraries is not ours to report: the
// software GL driver locks and unlocks its mutexes partly in code the sanitizer
// cannot see (so it reports unlocks of "unlocked" mutexes and lock cycles through
// them), and the JIT registers its frames under a lock of the unwinder.
extern "C" int __lsan_do_recoverable_leak_check() { return 0; }

extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libgallium\ncalled_from_lib:libGLX_mesa\ncalled_from_lib:libEGL_mesa\n"
         "called_from_lib:libLLVM\ncalled_from_lib:libSDL2\ncalled_from_lib:libglapi\n"
         "mutex:swrast_dri.so\ndeadlock:swrast_dri.so\nmutex:libgcc_s.so\ndeadlock:libgcc_s.so\n";
}
