// The guards of support/TestGuards.h.
#include "support/TestGuards.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>
#include <streambuf>
#include <thread>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define QW_GUARDS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QW_GUARDS_ASAN 1
#endif
#endif
#ifdef QW_GUARDS_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// ---- Threads ----------------------------------------------------------------

// Calls `each` with every thread id of this process. Only system calls: it runs in
// signal handlers too.
template <typename F>
void ForEachThread(F&& each) {
  const int dir = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0)
    return;
  alignas(8) char buffer[4096];
  for (;;) {
    const long got = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
    if (got <= 0)
      break;
    for (long at = 0; at < got;) {
      struct Entry {
        unsigned long long ino;
        long long off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
      if (entry->name[0] >= '0' && entry->name[0] <= '9')
        each(static_cast<pid_t>(std::atol(entry->name)));
      at += entry->reclen;
    }
  }
  ::close(dir);
}

int CountThreads() {
  int n = 0;
  ForEachThread([&](pid_t) { ++n; });
  return n;
}

// ---- Death-test style and the fork warning ------------------------------------

// Passes everything written to std::cerr on, and notes Google Test's warning that a
// death test forked while other threads were alive.
class CForkWarningWatch : public std::streambuf {
 public:
  explicit CForkWarningWatch(std::streambuf* next) : m_next(next) {}
  bool TakeSeen() { return std::exchange(m_seen, false); }

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof())
      return m_next->pubsync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
    Note(static_cast<char>(c));
    return m_next->sputc(static_cast<char>(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i)
      Note(s[i]);
    return m_next->sputn(s, n);
  }
  int sync() override { return m_next->pubsync(); }

 private:
  void Note(char c) {
    static constexpr char kWarning[] = "Death tests use fork()";
    if (c == '\n') {
      m_line.clear();
      return;
    }
    if (m_line.size() < 4096)
      m_line += c;
    // The warning follows Google Test's "[WARNING] file:line:: " on its line.
    if (c == ')' && m_line.find(kWarning) != std::string::npos)
      m_seen = true;
  }
  std::streambuf* m_next;
  std::string m_line;
  bool m_seen = false;
};

CForkWarningWatch* g_forkWatch = nullptr;
std::vector<std::string> g_forkedThreaded;

// ---- Watchdog -----------------------------------------------------------------

int g_reportFd = 2;  // stderr as it was at the start, before a death test captures it
int g_limitSeconds = 480;
timer_t g_timer{};
bool g_haveTimer = false;
char g_testName[1024] = "(between tests)";
std::atomic<int> g_answered{0};
constexpr int kWatchdogExit = 124;

int DumpSignal() { return SIGRTMIN + 4; }

void Say(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t put = ::write(g_reportFd, text, left);
    if (put <= 0) {
      if (put < 0 && errno == EINTR)
        continue;
      return;
    }
    text += put;
    left -= static_cast<size_t>(put);
  }
}

void SayNumber(long value) {
  char digits[24];
  int at = sizeof digits;
  digits[--at] = '\0';
  const bool negative = value < 0;
  unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[--at] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative)
    digits[--at] = '-';
  Say(digits + at);
}

// Reads a small /proc file into `out` (its first line, without the line end).
void ReadProcLine(const char* path, char* out, size_t size) {
  out[0] = '\0';
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  const ssize_t got = ::read(fd, out, size - 1);
  ::close(fd);
  size_t n = got > 0 ? static_cast<size_t>(got) : 0;
  out[n] = '\0';
  for (size_t i = 0; i < n; ++i)
    if (out[i] == '\n') {
      out[i] = '\0';
      break;
    }
}

void TaskPath(char* out, size_t size, pid_t tid, const char* leaf) {
  std::snprintf(out, size, "/proc/self/task/%d/%s", static_cast<int>(tid), leaf);
}

void SayThreadHeading(pid_t tid) {
  char path[64], name[64];
  TaskPath(path, sizeof path, tid, "comm");
  ReadProcLine(path, name, sizeof name);
  Say("--- thread ");
  SayNumber(tid);
  Say(" (");
  Say(name);
  Say(")\n");
}

void SayOwnStack() {
  void* frames[64];
  const int n = ::backtrace(frames, 64);
#ifdef QW_GUARDS_ASAN
  // The sanitizer's symbolizer gives each frame its function, file and line.
  for (int i = 0; i < n; ++i) {
    char line[512];
    __sanitizer_symbolize_pc(frames[i], "%p %F %L", line, sizeof line);
    Say("    #");
    SayNumber(i);
    Say(" ");
    Say(line);
    Say("\n");
  }
#else
  ::backtrace_symbols_fd(frames, n, g_reportFd);
#endif
}

pid_t OwnTid() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

void OnDumpSignal(int) {
  const int saved = errno;
  SayThreadHeading(OwnTid());
  SayOwnStack();
  g_answered.store(1);
  errno = saved;
}

void SleepMs(long ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// Every thread prints its own stack, one after the other.
void SayEveryThreadsStack() {
  const pid_t self = OwnTid();
  SayThreadHeading(self);
  SayOwnStack();
  ForEachThread([&](pid_t tid) {
    if (tid == self)
      return;
    g_answered.store(0);
    if (::syscall(SYS_tgkill, ::getpid(), tid, DumpSignal()) != 0)
      return;
    for (int waited = 0; waited < 3000 && g_answered.load() == 0; waited += 10)
      SleepMs(10);
    if (g_answered.load() == 0) {
      char path[64], where[128];
      SayThreadHeading(tid);
      TaskPath(path, sizeof path, tid, "wchan");
      ReadProcLine(path, where, sizeof where);
      Say("    (blocks signals, so it cannot print its stack; in the kernel it waits in ");
      Say(where[0] ? where : "nothing");
      Say(")\n");
    }
  });
}

// A death test's child (forked, or started anew) prints its own stacks too.
void AskChildrenForTheirStacks() {
  ForEachThread([](pid_t tid) {
    char path[64], children[512];
    TaskPath(path, sizeof path, tid, "children");
    ReadProcLine(path, children, sizeof children);
    for (char* at = children; *at;) {
      const pid_t child = static_cast<pid_t>(std::strtol(at, &at, 10));
      if (child <= 0)
        break;
      Say("*** Test watchdog: the stacks of child process ");
      SayNumber(child);
      Say(" follow\n");
      if (::kill(child, SIGALRM) != 0)
        continue;
      for (int waited = 0; waited < 10000; waited += 10) {
        if (::waitpid(child, nullptr, WNOHANG) != 0)
          break;
        SleepMs(10);
      }
    }
  });
}

void OnWatchdog(int) {
  static std::atomic<bool> fired{false};
  if (fired.exchange(true))
    return;
  Say("\n*** Test watchdog: ");
  Say(g_testName);
  Say(" is still running after ");
  SayNumber(g_limitSeconds);
  Say(" s (QW_TEST_WATCHDOG_SECONDS) in process ");
  SayNumber(::getpid());
  Say("; the stack of each of its threads follows\n");
  SayEveryThreadsStack();
  AskChildrenForTheirStacks();
  Say("*** Test watchdog: ");
  Say(g_testName);
  Say(" hung; the program ends\n");
  ::_exit(kWatchdogExit);
}

void SetWatchdog(int seconds) {
  if (!g_haveTimer)
    return;
  itimerspec when{};
  when.it_value.tv_sec = seconds;
  ::timer_settime(g_timer, 0, &when, nullptr);
}

void InstallWatchdog() {
  if (const char* limit = std::getenv("QW_TEST_WATCHDOG_SECONDS")) {
    const int seconds = std::atoi(limit);
    if (seconds > 0)
      g_limitSeconds = seconds;
  }
  // The report goes to stderr as it is now: a death test points the program's
  // stderr into a file while its child runs. A death test's child started anew
  // writes where its parent does.
  const char* inherited = std::getenv("QW_TEST_REPORT_FD");
  if (inherited && ::fcntl(std::atoi(inherited), F_GETFD) != -1) {
    g_reportFd = std::atoi(inherited);
  } else {
    const int fd = ::fcntl(2, F_DUPFD, 10);
    if (fd >= 0) {
      g_reportFd = fd;
      setenv("QW_TEST_REPORT_FD", std::to_string(fd).c_str(), 1);
    }
  }
  // backtrace() loads its unwinder on first use: done now, not in a signal handler.
  void* warm[4];
  ::backtrace(warm, 4);

  struct sigaction dump {};
  dump.sa_handler = OnDumpSignal;
  dump.sa_flags = SA_RESTART;
  sigemptyset(&dump.sa_mask);
  ::sigaction(DumpSignal(), &dump, nullptr);
  struct sigaction watchdog {};
  watchdog.sa_handler = OnWatchdog;
  watchdog.sa_flags = SA_RESTART;
  sigemptyset(&watchdog.sa_mask);
  ::sigaction(SIGALRM, &watchdog, nullptr);
  // A POSIX timer that raises a signal starts no thread, and neither a forked child
  // nor a program started anew inherits it.
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  g_haveTimer = ::timer_create(CLOCK_MONOTONIC, &event, &g_timer) == 0;
}

class CGuardListener : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& info) override {
    std::snprintf(g_testName, sizeof g_testName, "%s.%s", info.test_suite_name(), info.name());
    // A death test's child started anew must stay "threadsafe": "fast" would fork
    // once more inside it.
    const bool child = !GTEST_FLAG_GET(internal_run_death_test).empty();
    const int threads = CountThreads();
    GTEST_FLAG_SET(death_test_style, child || threads > 1 ? "threadsafe" : "fast");
    if (threads > 1 && std::getenv("QW_TEST_LIST_THREADS")) {  // which threads outlive a test
      std::fprintf(stderr, "%s starts with %d threads:", g_testName, threads);
      for (const std::string& thread : QwLiveThreads())
        std::fprintf(stderr, " %s", thread.c_str());
      std::fprintf(stderr, "\n");
    }
    if (g_forkWatch)
      g_forkWatch->TakeSeen();
    SetWatchdog(g_limitSeconds);
  }
  void OnTestEnd(const testing::TestInfo& info) override {
    SetWatchdog(0);
    if (g_forkWatch && g_forkWatch->TakeSeen()) {
      g_forkedThreaded.push_back(g_testName);
      std::fprintf(stderr,
                   "%s: a death test forked with other threads alive; start them after it, or set the "
                   "death-test style to \"threadsafe\" before it\n",
                   g_testName);
    }
    std::snprintf(g_testName, sizeof g_testName, "(after %s.%s)", info.test_suite_name(), info.name());
  }
};

// Tests that hang on purpose, so that the watchdog's report can be checked
// (tests/CMakeLists.txt runs them in a child with a short limit). Registered only
// when QW_TEST_HANG_ON_PURPOSE is set.
class CHangOnPurpose : public testing::Test {
 protected:
  // Waits for ever, with a second thread that waits for ever too.
  [[gnu::noinline]] static void HangWithAHelperThread() {
    std::promise<void> never;
    std::thread helper([future = never.get_future()]() mutable { WaitForEverInHelper(future); });
    helper.join();
  }
  [[gnu::noinline]] static void WaitForEverInHelper(std::future<void>& future) { future.wait(); }
};

class CHangsWithAHelperThread : public CHangOnPurpose {
  void TestBody() override { HangWithAHelperThread(); }
};

class CHangsInADeathTestChild : public CHangOnPurpose {
  void TestBody() override {
    EXPECT_EXIT(
        {
          for (;;)
            ::pause();
        },
        testing::ExitedWithCode(0), "");
  }
};

void RegisterHangsOnPurpose() {
  if (!std::getenv("QW_TEST_HANG_ON_PURPOSE"))
    return;
  testing::RegisterTest("TestWatchdog", "HangsWithAHelperThread", nullptr, nullptr, __FILE__, __LINE__,
                        []() -> testing::Test* { return new CHangsWithAHelperThread; });
  testing::RegisterTest("TestWatchdog", "HangsInADeathTestChild", nullptr, nullptr, __FILE__, __LINE__,
                        []() -> testing::Test* { return new CHangsInADeathTestChild; });
}

}  // namespace

void QwInstallTestGuards() {
  // Never destroyed: std::cerr is flushed by the library's own exit handler after
  // every static object of the program is gone.
  g_forkWatch = new CForkWarningWatch(std::cerr.rdbuf());
  std::cerr.rdbuf(g_forkWatch);
  InstallWatchdog();
  RegisterHangsOnPurpose();
  testing::UnitTest::GetInstance()->listeners().Append(new CGuardListener);
}

void QwWatchProgramEnd() {
  std::snprintf(g_testName, sizeof g_testName, "%s", "the program's end (its leak check and exit handlers)");
  SetWatchdog(g_limitSeconds);
}

const std::vector<std::string>& QwTestsThatForkedThreaded() { return g_forkedThreaded; }

std::vector<std::string> QwLiveThreads() {
  std::vector<std::string> threads;
  ForEachThread([&](pid_t tid) {
    char path[64], name[64];
    TaskPath(path, sizeof path, tid, "comm");
    ReadProcLine(path, name, sizeof name);
    threads.push_back(std::to_string(tid) + " (" + name + ")");
  });
  return threads;
}
