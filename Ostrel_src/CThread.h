// CThread: a thread that repeats a step until it is told to stop. The loading
// screen is the one such thread of the game: it draws while the main thread loads.
//
// Threads: Start, Stop, SetPriority and the destructor are called by the thread
// that owns the object (the main thread); Step runs on the new thread. The flags
// the two threads share are atomic. The thread is joined by Stop, never left behind.
#pragma once
#include <atomic>
#include <thread>

class CThread {
 public:
  // The stack size is kept as given; the thread itself gets the platform's
  // default stack, which the drawing code needs (a few kilobytes would not do).
  explicit CThread(int stackSize);
  // Stops and joins a thread still running. Derived classes whose Step uses their
  // own members stop the thread in their own destructor first.
  virtual ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // One round of the thread's work; false ends the loop.
  virtual bool Step() = 0;

  // Copies the name (at most 255 characters kept).
  void SetName(const char* name);
  // Stores the priority (a Windows thread priority) and has the running thread apply it.
  void SetPriority(int priority);
  // Creates the thread and returns once it runs (or has already finished).
  void Start();
  // Asks the loop to end, waits until it has and joins the thread.
  void Stop();

  bool IsRunning() const { return m_bRunning; }
  bool IsFinished() const { return m_bFinished; }
  int GetPriority() const { return m_iPriority; }
  int GetStackSize() const { return m_iStackSize; }
  const char* GetName() const { return m_szName; }

  // The thread routine: takes its object from g_pStartingThread.
  static void ThreadProc();

 protected:
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bFinished{true};
  std::thread m_thread;
  char m_szName[256] = {};
  std::atomic<int> m_iPriority{0};
  int m_iStackSize;
};

// The thread being started; Start does not return before the new thread has read it.
extern std::atomic<CThread*> g_pStartingThread;
