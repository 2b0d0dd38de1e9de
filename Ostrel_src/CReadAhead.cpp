// Reading a stretch of a file a few slices ahead on a thread of its own.
#include "Ostrel_src/CReadAhead.h"

#include <system_error>

#include "Ostrel_src/CVFS.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Looks at the other thread's progress this often (a few microseconds) before
// sleeping: a spinning thread takes a processor a busy machine needs.
constexpr int kSpins = 200;

inline void SpinPause() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}

}  // namespace

CReadAhead::CReadAhead(CBufferedFile* file, int64_t bytes, int recordBytes, int recordsPerSlice)
    : m_pFile(file),
      m_iStart(file->GetPosition()),
      m_iBytes(bytes > 0 ? bytes : 0),
      m_iRecordBytes(recordBytes > 0 ? recordBytes : 1),
      m_iSliceBytes(m_iRecordBytes * (recordsPerSlice > 0 ? recordsPerSlice : 1)),
      m_iSliceCount((m_iBytes + m_iSliceBytes - 1) / m_iSliceBytes) {
  const int64_t sliceBytes = m_iBytes < m_iSliceBytes ? m_iBytes : m_iSliceBytes;
  for (int i = 0; i < SLICES && i < m_iSliceCount; ++i)
    m_aSlices[i].bytes.reset(new uint8_t[size_t(sliceBytes)]);
  if (m_iSliceCount > 2) {
    try {
      m_thread = std::thread(&CReadAhead::ReadLoop, this);
    } catch (const std::system_error&) {
      // No thread to be had: every slice is read when it is taken.
    }
  }
}

CReadAhead::~CReadAhead() {
  m_bStop = true;
  Wake(m_sliceFreed, m_iReaderSleeping);
  if (m_thread.joinable())
    m_thread.join();
  int64_t taken = m_iCurrent * m_iSliceBytes + int64_t(m_iTaken) * m_iRecordBytes;
  if (taken > m_iBytes)
    taken = m_iBytes;
  m_pFile->SetPosition(static_cast<int>(m_iStart + taken));
}

template <class Ready>
void CReadAhead::WaitUntil(std::condition_variable& wake, std::atomic<int>& sleepers, Ready ready) {
  for (int i = 0; i < kSpins; ++i) {
    if (ready())
      return;
    SpinPause();
  }
  // Counted as asleep before the last look: the other thread changes what this one
  // waits for first and reads `sleepers` after, so it either wakes this one or made
  // its change before that look (both sequentially consistent).
  ++sleepers;
  {
    std::unique_lock<std::mutex> hold(m_mutex);
    wake.wait(hold, ready);
  }
  --sleepers;
}

void CReadAhead::Wake(std::condition_variable& wake, std::atomic<int>& sleepers) {
  if (sleepers == 0)
    return;
  // Taking the lock waits until the sleeper is inside wait(), so the wake is not lost.
  { std::lock_guard<std::mutex> hold(m_mutex); }
  wake.notify_one();
}

int CReadAhead::SliceBytes(int64_t n) const {
  const int64_t left = m_iBytes - n * m_iSliceBytes;
  return static_cast<int>(left < m_iSliceBytes ? left : m_iSliceBytes);
}

void CReadAhead::ReadSlice(int64_t n) {
  SSlice& slice = m_aSlices[n % SLICES];
  const int want = SliceBytes(n);
  slice.size = m_pFile->ReadAt(slice.bytes.get(), want, m_iStart + n * m_iSliceBytes);
  if (slice.size != want)
    m_bFailed = true;
  slice.holds = n + 1;
}

void CReadAhead::ReadLoop() {
  while (!m_bStop && !m_bFailed) {
    int64_t n = m_iClaimed;
    if (n >= m_iSliceCount)
      break;
    // Slice n takes the place of slice n - SLICES, which the owner must be done with.
    if (n - m_iReleased >= SLICES) {
      // Once the ring is full, it waits until half of it is free, so that it is
      // woken once for several slices.
      WaitUntil(m_sliceFreed, m_iReaderSleeping,
                [&] { return m_bStop || m_iClaimed - m_iReleased <= SLICES / 2; });
      continue;
    }
    // The owner may have claimed it meanwhile.
    if (!m_iClaimed.compare_exchange_strong(n, n + 1))
      continue;
    ReadSlice(n);
    Wake(m_sliceRead, m_iOwnerSleeping);
  }
}

void CReadAhead::WaitForSlice(int64_t n) {
  SSlice& slice = m_aSlices[n % SLICES];
  if (slice.holds == n + 1)
    return;
  // Every slice before n is claimed: n is either next or being read already.
  int64_t next = n;
  if (m_iClaimed.compare_exchange_strong(next, n + 1)) {
    ReadSlice(n);
    return;
  }
  WaitUntil(m_sliceRead, m_iOwnerSleeping, [&] { return slice.holds == n + 1; });
}

int CReadAhead::Take(int most, const uint8_t** records) {
  while (most > 0 && m_iCurrent < m_iSliceCount) {
    WaitForSlice(m_iCurrent);
    const SSlice& slice = m_aSlices[m_iCurrent % SLICES];
    const int left = slice.size / m_iRecordBytes - m_iTaken;
    if (left > 0) {
      const int count = most < left ? most : left;
      *records = slice.bytes.get() + int64_t(m_iTaken) * m_iRecordBytes;
      m_iTaken += count;
      return count;
    }
    // A short slice ends the stretch.
    if (slice.size != SliceBytes(m_iCurrent))
      return 0;
    // The slice is used up: its place is free for the reader.
    m_iTaken = 0;
    m_iReleased = ++m_iCurrent;
    if (m_iClaimed - m_iReleased <= SLICES / 2)
      Wake(m_sliceFreed, m_iReaderSleeping);
  }
  return 0;
}
