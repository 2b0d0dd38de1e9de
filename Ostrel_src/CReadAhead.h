// CReadAhead: reads a stretch of an open file in slices on a thread of its own, a
// few slices ahead of the thread that takes them, so that reading the file and
// working on what was read overlap. The slices are few and reused, so what is read
// is still in the cache when it is taken. A slice the reading thread has not come
// to yet when it is wanted (the thread may not get a processor on a busy machine)
// is read by the taker itself; short stretches get no thread at all.
//
// Threads: the object is made, used and deleted by one thread (the owner). The
// reading thread reads with CBufferedFile::ReadAt only; the owner leaves the file
// alone until the object is deleted, which joins the thread and moves the file's
// read position past the records taken. Slices pass between the threads through
// atomic counters (slices claimed for reading, slices done with) and a per-slot
// mark of the slice it holds; a thread with nothing to do spins a little on them,
// as a slice takes microseconds, then sleeps until the other wakes it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class CBufferedFile;

class CReadAhead {
 public:
  // Slices read ahead at most.
  static constexpr int SLICES = 8;

  // The next `bytes` of `file` from its read position, in slices of
  // `recordsPerSlice` records of `recordBytes` each (the last slice shorter).
  // Stretches of at most two slices get no thread.
  CReadAhead(CBufferedFile* file, int64_t bytes, int recordBytes, int recordsPerSlice);
  // Stops the reading after the slice being read, joins the thread and moves the
  // file's read position past the records taken.
  ~CReadAhead();
  CReadAhead(const CReadAhead&) = delete;
  CReadAhead& operator=(const CReadAhead&) = delete;

  // Up to `most` whole records of the current slice, waiting until it is read:
  // their first byte in *records, their count returned. They stay valid until the
  // next Take. 0 at the end of the stretch, or where the file ended early (then
  // Failed is true).
  int Take(int most, const uint8_t** records);
  // True once the file has ended (or failed to read) before the end of the stretch.
  bool Failed() const { return m_bFailed; }
  bool IsThreaded() const { return m_thread.joinable(); }

 private:
  struct SSlice {
    std::unique_ptr<uint8_t[]> bytes;
    int size = 0;                  // bytes read into it
    std::atomic<int64_t> holds{0};  // the number of the slice in it, plus one, once read
  };

  // The bytes slice number n should have.
  int SliceBytes(int64_t n) const;
  // Reads slice number n, claimed by the caller, into its place in the ring.
  void ReadSlice(int64_t n);
  // The reading thread: claims and reads slice after slice while the ring has room.
  void ReadLoop();
  // Waits until slice number n is read, reading it here when no one has claimed it.
  void WaitForSlice(int64_t n);
  // Waits until ready() holds: spins a while, then sleeps on `wake`. `sleepers`
  // counts the threads asleep (or about to be) on it.
  template <class Ready>
  void WaitUntil(std::condition_variable& wake, std::atomic<int>& sleepers, Ready ready);
  // Wakes the thread sleeping on `wake` after something it waits for changed.
  void Wake(std::condition_variable& wake, std::atomic<int>& sleepers);

  CBufferedFile* m_pFile;
  int64_t m_iStart;  // the file's read position at the start of the stretch
  int64_t m_iBytes;
  int m_iRecordBytes;
  int m_iSliceBytes;
  int64_t m_iSliceCount;
  SSlice m_aSlices[SLICES];

  // Shared with the reading thread.
  std::atomic<int64_t> m_iClaimed{0};   // slices claimed for reading, in order
  std::atomic<int64_t> m_iReleased{0};  // slices the owner is done with
  std::atomic<bool> m_bFailed{false};   // a slice came short: the file ended early
  std::atomic<bool> m_bStop{false};     // the owner asks the reader to stop
  std::mutex m_mutex;
  std::condition_variable m_sliceRead;   // the owner sleeps on it for a slice
  std::condition_variable m_sliceFreed;  // the reader sleeps on it for room
  std::atomic<int> m_iOwnerSleeping{0};
  std::atomic<int> m_iReaderSleeping{0};

  // The owner's own: the slice being taken and the records taken from it.
  int64_t m_iCurrent = 0;
  int m_iTaken = 0;

  std::thread m_thread;
};
