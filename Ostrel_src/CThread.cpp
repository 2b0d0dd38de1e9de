// The step loop of CThread.
#include "Ostrel_src/CThread.h"

#include <cstdio>

#include "platform/win/PlatThread.h"
#include "platform/win/PlatTime.h"

std::atomic<CThread*> g_pStartingThread{nullptr};

CThread::CThread(int stackSize) : m_iStackSize(stackSize) {}

CThread::~CThread() { Stop(); }

void CThread::SetName(const char* name) { std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : ""); }

void CThread::SetPriority(int priority) {
  m_iPriority = priority;
  // The platform sets priorities on the calling thread only: the thread's loop
  // applies the new value before its next step.
}

void CThread::Start() {
  // A thread of an earlier Start is finished with first: each start makes its own thread.
  Stop();
  m_bFinished = false;
  m_bRunning = false;
  g_pStartingThread = this;
  m_thread = std::thread(&CThread::ThreadProc);
  while (!m_bRunning) {
    if (m_bFinished)
      return;
    Plat_Sleep(100);
  }
}

void CThread::Stop() {
  m_bRunning = false;
  while (!m_bFinished)
    Plat_Sleep(100);
  if (m_thread.joinable())
    m_thread.join();
}

void CThread::ThreadProc() {
  CThread* self = g_pStartingThread;
  int applied = self->m_iPriority;
  Plat_SetCurrentThreadPriority(applied);
  self->m_bFinished = false;
  self->m_bRunning = true;
  while (self->m_bRunning) {
    if (int wanted = self->m_iPriority; wanted != applied) {
      Plat_SetCurrentThreadPriority(wanted);
      applied = wanted;
    }
    if (!self->Step())
      break;
  }
  self->m_bFinished = true;
}
