// The full-screen videos: PlayVideo takes over the loop while a video from
// "Videos\" plays; CVideoPlayer decodes it, draws each picture through the device
// letterboxed into the window and plays its sound through the mixer in step.
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CPlatVideo;
struct SPlatVideoFrame;
class CTexture;
class CTextureManager;

class CVideoPlayer {
 public:
  CVideoPlayer();
  // Stops the video.
  ~CVideoPlayer();
  CVideoPlayer(const CVideoPlayer&) = delete;
  CVideoPlayer& operator=(const CVideoPlayer&) = delete;

  // Opens the file (a name relative to the working directory, resolved like data
  // names) and starts it: the clock and the sound run from now. False when it
  // cannot be opened or decoded.
  bool Open(const char* path, const char* overlayName);
  // Shows the picture due now; false when the video has ended (it is then stopped).
  bool Poll();
  // Decodes the next picture and draws it at once, whatever its time; false at the
  // end of the video.
  bool ShowNextFrame();
  // Stops the sound and releases the decoder and the picture.
  void Stop();

  // Overlay pictures read at Open, and how strongly the shown one covers the video
  // (0..1).
  int GetOverlayCount() const { return static_cast<int>(m_overlays.size()); }
  float GetOverlayAlpha() const { return m_fOverlayAlpha; }

  // Milliseconds until the next picture is due (0 when it is due now).
  unsigned GetWaitTime() const;
  int GetFramesShown() const { return m_iFramesShown; }
  // Called after each picture is drawn and before it is presented (tests read the
  // back buffer there).
  static void SetFrameHook(void (*hook)(const CVideoPlayer& player));

 private:
  double Elapsed() const;
  void Upload(const SPlatVideoFrame& frame);
  void Draw();
  void ReadOverlays(const char* overlayName);
  void UpdateOverlay(double now);
  void ReleaseOverlays();

  // A picture faded over the video between two fractions of its length.
  struct SOverlayFrame {
    float start = 0.0f;
    float finish = 0.0f;
    CTexture* texture = nullptr;  // none when its bitmap could not be read
  };

  std::unique_ptr<CPlatVideo> m_pVideo;
  std::unique_ptr<SPlatVideoFrame> m_pNext;
  bool m_bHasNext = false;
  double m_fLastTime = 0.0;
  double m_fFrameDuration = 0.04;
  unsigned m_uStart = 0;
  int m_iFramesShown = 0;
  CTexture* m_pTexture = nullptr;
  CTextureManager* m_pOwnTextureManager = nullptr;
  int m_iWidth = 0;
  int m_iHeight = 0;
  std::vector<SOverlayFrame> m_overlays;  // at most 16
  int m_iShownOverlay = -1;
  float m_fLastFraction = 0.0f;
  float m_fOverlayAlpha = 0.0f;
  float m_fTargetAlpha = 0.0f;
  double m_fTargetTime = 0.0;
};

// Plays "Videos\" + file name to its end. With an overlay name, the pictures listed
// in ".\QW_BigFile\" + name + "play.ini" fade in and out over the video. A press of Escape always ends it; a
// press of Enter or the right mouse button ends it unless notSkippable (a key held
// since before the video ends nothing). Music is stopped first. A file that cannot
// be played returns at once.
void PlayVideo(const char* fileName, bool notSkippable, const char* overlayName);
