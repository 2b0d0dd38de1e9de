// The video player and PlayVideo.
#include "game/CVideoPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "platform/d3d/PlatImage.h"
#include "platform/d3d/PlatTexture.h"
#include "platform/sound/PlatMixer.h"
#include "platform/video/PlatVideo.h"
#include "platform/win/PlatFile.h"
#include "platform/win/PlatIni.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatTime.h"

namespace {
// Plays a video with its sound against a clock started in Open, and fades overlay pictures in and
// out above it. One picture is always read ahead into m_pNext; Poll uploads it once its time has
// come, redraws, and ends the video after the last picture has had its time. Textures come from
// the global texture manager, which the player creates for itself when there is none and removes
// in Stop. PlayVideo wraps this in a loop that blocks until the video ends or a key breaks it off.
void (*g_pFrameHook)(const CVideoPlayer&) = nullptr;
constexpr int kMaxOverlays = 16;
}  // namespace

// There is one hook for all players, called inside the frame after the pictures are drawn; null
// removes it.
void CVideoPlayer::SetFrameHook(void (*hook)(const CVideoPlayer&)) { g_pFrameHook = hook; }

CVideoPlayer::CVideoPlayer() : m_pNext(std::make_unique<SPlatVideoFrame>()) {}

CVideoPlayer::~CVideoPlayer() { Stop(); }

// Stops a running video first, so a player can be used again. A file whose first picture cannot be
// read counts as not opened.
bool CVideoPlayer::Open(const char* path, const char* overlayName) {
  Stop();
  m_pVideo = std::make_unique<CPlatVideo>(Plat_GetMixer());
  if (!m_pVideo->Open(Plat_ResolvePath(path)) || !m_pVideo->ReadFrame(m_pNext.get())) {
    m_pVideo.reset();
    return false;
  }
  m_bHasNext = true;
  const double rate = m_pVideo->GetFrameRate();
  // Without a usable rate a picture lasts 0.04 s, that is 25 a second.
  m_fFrameDuration = rate > 0.0 ? 1.0 / rate : 0.04;
  m_fLastTime = 0.0;
  m_iFramesShown = 0;
  // Must come before the overlays are read, since they create their textures through this manager.
  if (!g_pTextureManager) {
    m_pOwnTextureManager = new CTextureManager("");
    g_pTextureManager = m_pOwnTextureManager;
  }
  m_fLastFraction = 0.0f;
  m_fOverlayAlpha = m_fTargetAlpha = 0.0f;
  m_iShownOverlay = -1;
  if (overlayName)
    ReadOverlays(overlayName);
  // The clock starts after the overlays have loaded, so loading costs no pictures, and the sound
  // starts right behind it to keep both in step.
  m_uStart = Plat_TimeGetTime();
  m_pVideo->StartSound();
  return true;
}

void CVideoPlayer::ReadOverlays(const char* overlayName) {
  // The name is a prefix for the settings but a folder for the pictures: "Intro" gives
  // "Introplay.ini" and "Intro\frame1.bmp".
  const std::string base = std::string(".\\QW_BigFile\\") + overlayName;
  const std::string ini = base + "play.ini";
  // Frame times are in the unit of "Length"; without a length there is nothing to
  // divide them by, so no picture is shown.
  const int length = Plat_GetPrivateProfileInt("Frames", "Length", 0, ini.c_str());
  if (length <= 0)
    return;
  for (int n = 1; n <= kMaxOverlays; ++n) {
    char key[32];
    std::snprintf(key, sizeof(key), "start%d", n);
    SOverlayFrame frame;
    // Times become fractions of the whole video: start 250 with Length 1000 gives 0.25. A missing
    // key gives a negative value and ends the list, so the numbers must run without a gap.
    frame.start = static_cast<float>(Plat_GetPrivateProfileInt("Frames", key, -10000, ini.c_str())) / length;
    if (frame.start < 0.0f)
      break;
    std::snprintf(key, sizeof(key), "finish%d", n);
    // A missing finish with Length 1000 gives 10, far past the end, so the picture stays up.
    frame.finish = static_cast<float>(Plat_GetPrivateProfileInt("Frames", key, 10000, ini.c_str())) / length;
    // The picture covers the video without transparency of its own.
    SPlatImage image;
    std::string error;
    const std::string picture = base + "\\frame" + std::to_string(n) + ".bmp";
    if (Plat_LoadImageFile(Plat_ResolvePath(picture), &image, &error)) {
      std::vector<uint32_t> pixels = Plat_ImageLevelToARGB(image, 0);
      for (uint32_t& p : pixels)
        p |= 0xFF000000u;
      frame.texture = g_pTextureManager->CreateFromMemory(("VideoOverlay" + std::to_string(n)).c_str(),
                                                          static_cast<int>(image.Width()),
                                                          static_cast<int>(image.Height()), 4, pixels.data());
    }
    // Added even when the picture failed to load; its texture is then null and Draw passes over
    // it.
    m_overlays.push_back(frame);
  }
}

void CVideoPlayer::UpdateOverlay(double now) {
  if (m_overlays.empty())
    return;
  const double duration = m_pVideo->GetDuration();
  const float f = duration > 0.0 ? static_cast<float>(now / duration) : 1.0f;
  int chosen = -1;
  for (size_t i = 0; i < m_overlays.size(); ++i) {
    // An event fires when its fraction lies after the last call's and not after the present one,
    // so it fires once even if calls are far apart. If several fall into one step, the last one
    // checked wins.
    if (m_fLastFraction < m_overlays[i].start && m_overlays[i].start <= f) {
      m_fTargetAlpha = 1.0f;
      m_fTargetTime = now + 1.0;
      chosen = static_cast<int>(i);
    }
    if (m_fLastFraction < m_overlays[i].finish && m_overlays[i].finish <= f) {
      m_fTargetAlpha = 0.0f;
      m_fTargetTime = now + 1.0;
      chosen = static_cast<int>(i);
    }
  }
  m_fLastFraction = f;
  if (chosen >= 0) {
    m_iShownOverlay = chosen;
    // A new picture fades in from nothing; a finishing one keeps its present strength and fades
    // out from there.
    if (m_fTargetAlpha > 0.0f)
      m_fOverlayAlpha = 0.0f;
  } else if (m_iShownOverlay >= 0 && now <= m_fTargetTime) {
    // The remaining gap is multiplied by the seconds left, again on each call. Fading in from 0
    // with 0.9 s left gives 0.1, then with 0.8 s left 1 - 0.8 * 0.9 = 0.28, so the fade speeds up
    // beyond a straight line.
    m_fOverlayAlpha = m_fTargetAlpha + static_cast<float>(m_fTargetTime - now) * (m_fOverlayAlpha - m_fTargetAlpha);
  }
}

double CVideoPlayer::Elapsed() const { return static_cast<double>(Plat_TimeGetTime() - m_uStart) / 1000.0; }

unsigned CVideoPlayer::GetWaitTime() const {
  if (!m_pVideo)
    return 0;
  // After the last picture has been shown, the wait runs to the end of that picture's own time.
  const double due = m_bHasNext ? m_pNext->time : m_fLastTime + m_fFrameDuration;
  const double wait = due - Elapsed();
  return wait > 0.0 ? static_cast<unsigned>(wait * 1000.0) : 0u;
}

void CVideoPlayer::Upload(const SPlatVideoFrame& frame) {
  // The texture is reused from picture to picture and replaced only when the size changes.
  if (m_pTexture && (frame.width != m_iWidth || frame.height != m_iHeight)) {
    g_pTextureManager->ReleaseTexture(m_pTexture);
    m_pTexture = nullptr;
  }
  if (!m_pTexture) {
    m_iWidth = frame.width;
    m_iHeight = frame.height;
    m_pTexture = g_pTextureManager->CreateFromMemory("VideoFrame", frame.width, frame.height, 4, frame.pixels.data());
    return;
  }
  CPlatTexture* texture = m_pTexture->GetD3DTexture();
  PLAT_LOCKED_RECT locked{};
  if (!texture || texture->LockRect(0, &locked, nullptr, 0) != PLAT_OK)
    return;
  // Copied row by row because a texture row may take more bytes than width * 4. If the lock fails,
  // the previous picture stays.
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                frame.pixels.data() + static_cast<size_t>(y) * frame.width, static_cast<size_t>(frame.width) * 4);
  texture->UnlockRect(0);
}

void CVideoPlayer::Draw() {
  if (!Ostrel_FrameStart())
    return;
  ResetRenderStates();
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  if (m_pTexture && g_iScreenWidth > 0 && g_iScreenHeight > 0) {
    // Letterboxed: the whole picture at its own shape, centred, black bars around it.
    const double scale = std::min(static_cast<double>(g_iScreenWidth) / m_iWidth,
                                  static_cast<double>(g_iScreenHeight) / m_iHeight);
    // The quad lies in a space 512 wide and 256 high that starts at (1792, 1920). A 640x480
    // picture on a 1920x1080 screen gets scale 2.25 and w 1440, so left is 240, x0 is 1856 and
    // width is 384.
    const double w = m_iWidth * scale, h = m_iHeight * scale;
    const double left = (g_iScreenWidth - w) / 2, top = (g_iScreenHeight - h) / 2;
    const float x0 = 1792.0f + static_cast<float>(left / g_iScreenWidth * 512.0);
    const float y0 = 1920.0f + static_cast<float>(top / g_iScreenHeight * 256.0);
    const float width = static_cast<float>(w / g_iScreenWidth * 512.0);
    const float height = static_cast<float>(h / g_iScreenHeight * 256.0);
    SetZBufferState(false, false);
    SetQuad2DFlag(false);
    DrawQuad2D(m_pTexture, x0, y0, width, height, 128, 128, 128, 128, 0.0f, 0.0f, 1.0f, 1.0f, false, false);
    // The shown overlay picture over the whole video, at its current strength.
    if (m_iShownOverlay >= 0 && m_overlays[m_iShownOverlay].texture && m_fOverlayAlpha > 0.0f) {
      const int alpha = static_cast<int>(std::clamp(m_fOverlayAlpha, 0.0f, 1.0f) * 128.0f);
      DrawQuad2D(m_overlays[m_iShownOverlay].texture, x0, y0, width, height, 128, 128, 128, alpha, 0.0f, 0.0f, 1.0f,
                 1.0f, false, false);
    }
    // Switched off for these quads only; later drawing finds it on again.
    SetQuad2DFlag(true);
  }
  if (g_pFrameHook)
    g_pFrameHook(*this);
  Ostrel_FrameFinish();
}

bool CVideoPlayer::Poll() {
  if (!m_pVideo)
    return false;
  const double now = Elapsed();
  bool shown = false;
  // The latest picture that is due; pictures passed over while the loop slept are dropped.
  while (m_bHasNext && m_pNext->time <= now) {
    m_fLastTime = m_pNext->time;
    Upload(*m_pNext);
    shown = true;
    ++m_iFramesShown;
    m_bHasNext = m_pVideo->ReadFrame(m_pNext.get());
  }
  // The overlay's strength advances on each call, but becomes visible only when a new video
  // picture causes a redraw.
  UpdateOverlay(now);
  if (shown)
    Draw();
  // With 25 pictures a second and the last one at 10.0 s, the video ends at 10.04 s rather than
  // the moment that picture appears.
  if (!m_bHasNext && now >= m_fLastTime + m_fFrameDuration) {
    Stop();
    return false;
  }
  return true;
}

// Steps on by one picture whatever the clock says. Overlays are not advanced, and running out of
// pictures returns false without stopping the player.
bool CVideoPlayer::ShowNextFrame() {
  if (!m_pVideo || !m_bHasNext)
    return false;
  m_fLastTime = m_pNext->time;
  Upload(*m_pNext);
  ++m_iFramesShown;
  m_bHasNext = m_pVideo->ReadFrame(m_pNext.get());
  Draw();
  return true;
}

// Can be called repeatedly and on a player that never opened. All textures are released before the
// player's own manager is deleted, since they belong to it.
void CVideoPlayer::Stop() {
  if (m_pVideo)
    m_pVideo->StopSound();
  m_pVideo.reset();
  m_bHasNext = false;
  if (m_pTexture && g_pTextureManager)
    g_pTextureManager->ReleaseTexture(m_pTexture);
  m_pTexture = nullptr;
  ReleaseOverlays();
  if (m_pOwnTextureManager) {
    // The global pointer is cleared only if it still names this player's manager.
    if (g_pTextureManager == m_pOwnTextureManager)
      g_pTextureManager = nullptr;
    delete m_pOwnTextureManager;
    m_pOwnTextureManager = nullptr;
  }
}

void CVideoPlayer::ReleaseOverlays() {
  // Last first.
  for (auto it = m_overlays.rbegin(); it != m_overlays.rend(); ++it)
    if (it->texture && g_pTextureManager)
      g_pTextureManager->ReleaseTexture(it->texture);
  m_overlays.clear();
  m_iShownOverlay = -1;
}

// Blocks until the video is over. notSkippable shuts out Return and the right button only; Escape
// ends the video in either case.
void PlayVideo(const char* fileName, bool notSkippable, const char* overlayName) {
  if (g_pSoundManager)
    g_pSoundManager->StopMusic();
  Ostrel_ResetDevice();
  auto player = std::make_unique<CVideoPlayer>();
  std::string path = std::string("Videos\\") + fileName;
  // A video that cannot be opened has nothing to wait for.
  if (!player->Open(path.c_str(), overlayName))
    return;
  while (player->Poll()) {
    if (!Ostrel_PumpMessages())
      break;
    // The keys are polled here as in every frame loop: a press ends this video only,
    // and a key still held from an earlier screen (or from the video before) is
    // no press here, nor for the screen after.
    UpdateKeyboard();
    if (CKeyboard::IsPressed(PLAT_VK_ESCAPE))
      break;
    if (!notSkippable && (CKeyboard::IsPressed(PLAT_VK_RETURN) || CKeyboard::IsPressed(PLAT_VK_RBUTTON)))
      break;
    // Sleeps until the next picture is due but at most 50 ms, so messages and keys are still
    // handled about 20 times a second or more.
    Plat_Sleep(std::min(50u, player->GetWaitTime()));
  }
  // Needed after a break, when the video is still running; after a normal end Poll has already
  // stopped it and this changes nothing.
  player->Stop();
}
