// Drawing through the device: translated vertex shaders and their constants, the
// game's vertex formats with D3D colours, the primitive kinds from memory and from
// buffers, D3D's pixel coverage, depth comparisons, culling, clip plane 0, the
// alpha test, the scissor rectangle, one program per combination of states, and
// programs kept for the next device on the same contexts.
#include <gtest/gtest.h>

#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstring>
#include <string>

#include "support/DeviceFixture.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/PlatGLContexts.h"
#include "platform/d3d/PlatTexture.h"
#include "platform/d3d/PlatVertexShader.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/d3d/VshAssembler.h"

namespace {

struct SVertex {
  float x, y, z;
  uint32_t color;  // A, R, G, B from the top byte down
  float u, v;
};

// Pixel coordinates of the 64 x 48 back buffer to clip space, as row vectors.
const float kPixelToClip[16] = {2.0f / 64, 0, 0, 0, 0, -2.0f / 48, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};

const char kSpriteShader[] =
    "vs.1.1\ndcl_position v0\ndcl_color v5\ndcl_texcoord v7\n"
    "mul r0, v0.x, c32\nmad r0, v0.y, c33, r0\nmad r0, v0.z, c34, r0\nmad oPos, v0.w, c35, r0\n"
    "mov oD0, v5\nmov oT0, v7\n";

class DeviceDrawTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    MakeDevice();
  }
  // The device on the window, its sprite shader, pixel constants and states set.
  void MakeDevice() {
    ASSERT_EQ(Create(), PLAT_OK);
    SVshProgram program;
    std::string error;
    ASSERT_TRUE(Vsh_Assemble(kSpriteShader, "sprite", &program, &error)) << error;
    ASSERT_EQ(m_device->CreateVertexShader(program, &m_shader), PLAT_OK);
    ASSERT_EQ(m_device->SetVertexShader(m_shader), PLAT_OK);
    ASSERT_EQ(m_device->SetVertexShaderConstantF(32, kPixelToClip, 4), PLAT_OK);
    ASSERT_EQ(m_device->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1), PLAT_OK);
    // Colour from the vertices alone.
    m_device->SetTextureStageState(0, PLAT_TSS_COLOROP, PLAT_TOP_SELECTARG1);
    m_device->SetTextureStageState(0, PLAT_TSS_COLORARG1, PLAT_TA_DIFFUSE);
    m_device->SetTextureStageState(0, PLAT_TSS_ALPHAOP, PLAT_TOP_SELECTARG1);
    m_device->SetTextureStageState(0, PLAT_TSS_ALPHAARG1, PLAT_TA_DIFFUSE);
    m_device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
    m_device->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_FALSE);
    ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0, 1.0f, 0), PLAT_OK);
    ASSERT_EQ(m_device->BeginScene(), PLAT_OK);
  }
  void TearDown() override {
    if (m_device && m_device->IsInScene())
      m_device->EndScene();
    if (m_shader)
      m_shader->Release();
    DeviceTest::TearDown();
  }
  PLAT_RESULT Rect(float x0, float y0, float x1, float y1, float z, uint32_t color) {
    const SVertex fan[4] = {{x0, y0, z, color, 0, 0}, {x1, y0, z, color, 1, 0}, {x1, y1, z, color, 1, 1},
                            {x0, y1, z, color, 0, 1}};
    return m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, fan, sizeof(SVertex));
  }

  CPlatVertexShader* m_shader = nullptr;
};

// Pixels equal to `color` inside [x0, x1) x [y0, y1), `outside` everywhere else.
void ExpectRect(const std::vector<uint32_t>& pixels, int x0, int y0, int x1, int y1, uint32_t color,
                uint32_t outside = 0) {
  int wrong = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
      uint32_t want = in ? color : outside;
      if (pixels[y * 64 + x] != want && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixels[y * 64 + x] << " not " << want;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(DeviceDrawTest, RectanglesCoverTheirPixelsInD3DColours) {
  ASSERT_EQ(Rect(8, 4, 24, 20, 0.5f, 0xFF336699u), PLAT_OK);
  ExpectRect(Pixels(), 8, 4, 24, 20, 0xFF336699u);
}

TEST_F(DeviceDrawTest, ListStripAndFanFromMemoryAndFromABuffer) {
  const uint32_t c = 0x80FF0000u;
  const SVertex list[6] = {{0, 0, 0, c, 0, 0},  {32, 0, 0, c, 0, 0},  {32, 24, 0, c, 0, 0},
                           {0, 0, 0, c, 0, 0},  {32, 24, 0, c, 0, 0}, {0, 24, 0, c, 0, 0}};
  const SVertex strip[4] = {{32, 0, 0, c, 0, 0}, {32, 24, 0, c, 0, 0}, {64, 0, 0, c, 0, 0}, {64, 24, 0, c, 0, 0}};
  ASSERT_EQ(m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, 2, list, sizeof(SVertex)), PLAT_OK);
  ASSERT_EQ(m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLESTRIP, 2, strip, sizeof(SVertex)), PLAT_OK);
  ExpectRect(Pixels(), 0, 0, 64, 24, c);

  // The lower half from a vertex buffer, with an offset and a start vertex.
  CPlatVertexBuffer* buffer = nullptr;
  ASSERT_EQ(m_device->CreateVertexBuffer(8 + 5 * sizeof(SVertex), PLAT_USAGE_WRITEONLY, FVF_XYZ | FVF_DIFFUSE | FVF_TEX1,
                                         PLAT_POOL_DEFAULT, &buffer),
            PLAT_OK);
  void* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &data, 0), PLAT_OK);
  const SVertex fan[5] = {{99, 99, 0, 0, 0, 0},
                          {0, 24, 0, c, 0, 0}, {64, 24, 0, c, 0, 0}, {64, 48, 0, c, 0, 0}, {0, 48, 0, c, 0, 0}};
  std::memcpy(static_cast<char*>(data) + 8, fan, sizeof fan);
  ASSERT_EQ(buffer->Unlock(), PLAT_OK);
  ASSERT_EQ(m_device->SetStreamSource(0, buffer, 8, sizeof(SVertex)), PLAT_OK);
  ASSERT_EQ(m_device->DrawPrimitive(PLAT_PT_TRIANGLEFAN, 1, 2), PLAT_OK);
  ExpectRect(Pixels(), 0, 0, 64, 48, c);
  // Past the end of the buffer.
  EXPECT_EQ(m_device->DrawPrimitive(PLAT_PT_TRIANGLEFAN, 2, 2), PLAT_ERR_INVALIDCALL);
  buffer->Release();
}

// A large buffer filled a little at a time, as a font's batch: each part written
// lands after the earlier ones and those stay; a part never written draws from the
// zeros the buffer starts with; indices far into both buffers reach their vertices.
TEST_F(DeviceDrawTest, ALargeBufferFilledInPartsDrawsEveryPartWritten) {
  const uint32_t c = 0xFF2080C0u, d = 0xFFC08020u;
  const uint32_t kVertices = 65536;
  CPlatVertexBuffer* vb = nullptr;
  CPlatIndexBuffer* ib = nullptr;
  ASSERT_EQ(m_device->CreateVertexBuffer(kVertices * sizeof(SVertex), PLAT_USAGE_WRITEONLY,
                                         FVF_XYZ | FVF_DIFFUSE | FVF_TEX1, PLAT_POOL_DEFAULT, &vb),
            PLAT_OK);
  ASSERT_EQ(m_device->CreateIndexBuffer(kVertices * 4, 0, PLAT_FMT_INDEX32, PLAT_POOL_DEFAULT, &ib), PLAT_OK);
  auto write = [&](CPlatBuffer* b, uint32_t offset, const void* bytes, uint32_t size) {
    void* at = nullptr;
    ASSERT_EQ(b->Lock(offset, size, &at, 0), PLAT_OK);
    std::memcpy(at, bytes, size);
    ASSERT_EQ(b->Unlock(), PLAT_OK);
  };
  auto fan = [](float x0, float x1, uint32_t color, SVertex* out) {
    const SVertex v[4] = {{x0, 0, 0, color, 0, 0}, {x1, 0, 0, color, 0, 0}, {x1, 16, 0, color, 0, 0},
                          {x0, 16, 0, color, 0, 0}};
    std::memcpy(out, v, sizeof v);
  };
  m_device->SetStreamSource(0, vb, 0, sizeof(SVertex));
  SVertex first[4], second[4], third[4];
  fan(0, 16, c, first);
  write(vb, 0, first, sizeof first);
  ASSERT_EQ(m_device->DrawPrimitive(PLAT_PT_TRIANGLEFAN, 0, 2), PLAT_OK);
  // The second part far past the first, the third past the second.
  fan(16, 32, d, second);
  write(vb, 1000 * sizeof(SVertex), second, sizeof second);
  fan(32, 48, c, third);
  write(vb, 40000 * sizeof(SVertex), third, sizeof third);
  ASSERT_EQ(m_device->DrawPrimitive(PLAT_PT_TRIANGLEFAN, 0, 2), PLAT_OK);
  ASSERT_EQ(m_device->DrawPrimitive(PLAT_PT_TRIANGLEFAN, 1000, 2), PLAT_OK);
  // Never written: four vertices of zeros, drawing nothing.
  ASSERT_EQ(m_device->DrawPrimitive(PLAT_PT_TRIANGLEFAN, 60000, 2), PLAT_OK);
  // The third part through indices written near the index buffer's end.
  const uint32_t indices[6] = {40000, 40001, 40002, 40000, 40002, 40003};
  write(ib, (kVertices - 6) * 4, indices, sizeof indices);
  m_device->SetIndices(ib);
  ASSERT_EQ(m_device->DrawIndexedPrimitive(PLAT_PT_TRIANGLELIST, 0, 0, kVertices, kVertices - 6, 2), PLAT_OK);
  const std::vector<uint32_t> pixels = Pixels();
  const struct {
    int x, y;
    uint32_t want;
  } kSpots[] = {{0, 8, c}, {15, 8, c}, {16, 8, d}, {31, 8, d}, {32, 8, c}, {47, 8, c}, {48, 8, 0}, {8, 16, 0}};
  for (const auto& spot : kSpots)
    EXPECT_EQ(pixels[spot.y * 64 + spot.x], spot.want) << spot.x << "," << spot.y;
  ib->Release();
  vb->Release();
}

TEST_F(DeviceDrawTest, IndexedDrawsCheckTheirIndices) {
  const uint32_t c = 0xFF00FF00u;
  const SVertex quad[4] = {{0, 0, 0, c, 0, 0}, {16, 0, 0, c, 0, 0}, {16, 16, 0, c, 0, 0}, {0, 16, 0, c, 0, 0}};
  CPlatVertexBuffer* vb = nullptr;
  CPlatIndexBuffer* ib = nullptr;
  ASSERT_EQ(m_device->CreateVertexBuffer(sizeof quad, 0, 0, PLAT_POOL_DEFAULT, &vb), PLAT_OK);
  ASSERT_EQ(m_device->CreateIndexBuffer(8 * 4, 0, PLAT_FMT_INDEX32, PLAT_POOL_DEFAULT, &ib), PLAT_OK);
  void* data;
  ASSERT_EQ(vb->Lock(0, 0, &data, 0), PLAT_OK);
  std::memcpy(data, quad, sizeof quad);
  vb->Unlock();
  const uint32_t indices[8] = {0, 1, 2, 0, 2, 3, 4, 0};
  ASSERT_EQ(ib->Lock(0, 0, &data, 0), PLAT_OK);
  std::memcpy(data, indices, sizeof indices);
  ib->Unlock();
  m_device->SetStreamSource(0, vb, 0, sizeof(SVertex));
  m_device->SetIndices(ib);
  ASSERT_EQ(m_device->DrawIndexedPrimitive(PLAT_PT_TRIANGLELIST, 0, 0, 4, 0, 2), PLAT_OK);
  ExpectRect(Pixels(), 0, 0, 16, 16, c);
  // Index 4 names a vertex the buffer does not hold; so does base vertex 1 with index 3.
  EXPECT_EQ(m_device->DrawIndexedPrimitive(PLAT_PT_TRIANGLELIST, 0, 0, 4, 4, 1), PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->DrawIndexedPrimitive(PLAT_PT_TRIANGLELIST, 1, 0, 4, 0, 2), PLAT_ERR_INVALIDCALL);
  ib->Release();
  vb->Release();
}

TEST_F(DeviceDrawTest, IndexedDrawsFromMemoryWithShortAndLongIndices) {
  const uint32_t c = 0xFF0000FFu, e = 0xFFFF0000u;
  // Vertex 0 is never named; 1..4 a square at x 0..16, 5..8 one at x 32..48.
  const SVertex v[9] = {{60, 40, 0, e, 0, 0}, {0, 0, 0, c, 0, 0},   {16, 0, 0, c, 0, 0},
                        {16, 16, 0, c, 0, 0}, {0, 16, 0, c, 0, 0},  {32, 0, 0, e, 0, 0},
                        {48, 0, 0, e, 0, 0},  {48, 16, 0, e, 0, 0}, {32, 16, 0, e, 0, 0}};
  const uint16_t shorts[6] = {1, 2, 3, 1, 3, 4};
  const uint32_t longs[6] = {5, 6, 7, 5, 7, 8};
  ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(PLAT_PT_TRIANGLELIST, 1, 4, 2, shorts, PLAT_FMT_INDEX16, v,
                                             sizeof(SVertex)),
            PLAT_OK);
  ASSERT_EQ(m_device->DrawIndexedPrimitiveUP(PLAT_PT_TRIANGLELIST, 5, 4, 2, longs, PLAT_FMT_INDEX32, v,
                                             sizeof(SVertex)),
            PLAT_OK);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(p[8 * 64 + 8], c);
  EXPECT_EQ(p[8 * 64 + 40], e);
  EXPECT_EQ(p[8 * 64 + 24], 0u);
  EXPECT_EQ(p[30 * 64 + 8], 0u);
  EXPECT_EQ(m_device->GetCounters().calls[PLAT_OP_DRAWINDEXEDPRIMITIVEUP], 2u);

  // Indices outside minIndex .. minIndex + numVertices - 1, a format that is no
  // index format and missing data fail without drawing.
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 1.0f, 0), PLAT_OK);
  EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(PLAT_PT_TRIANGLELIST, 1, 3, 2, shorts, PLAT_FMT_INDEX16, v,
                                             sizeof(SVertex)),
            PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(PLAT_PT_TRIANGLELIST, 6, 4, 2, longs, PLAT_FMT_INDEX32, v,
                                             sizeof(SVertex)),
            PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(PLAT_PT_TRIANGLELIST, 5, 4, 2, longs, PLAT_FMT_A8R8G8B8, v,
                                             sizeof(SVertex)),
            PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(PLAT_PT_TRIANGLELIST, 5, 4, 2, nullptr, PLAT_FMT_INDEX32, v,
                                             sizeof(SVertex)),
            PLAT_ERR_INVALIDCALL);
  ExpectRect(Pixels(), 0, 0, 0, 0, 0);
}

TEST_F(DeviceDrawTest, DrawsNeedASceneAShaderAndAFormat) {
  const SVertex v[3] = {};
  EXPECT_EQ(m_device->SetFVF(0x004), PLAT_ERR_INVALIDCALL);  // pre-transformed positions
  EXPECT_EQ(m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, 1, v, sizeof(SVertex)), PLAT_ERR_INVALIDCALL);
  m_device->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
  m_device->SetVertexShader(nullptr);
  EXPECT_EQ(m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, 1, v, sizeof(SVertex)), PLAT_ERR_INVALIDCALL);
  m_device->SetVertexShader(m_shader);
  m_device->EndScene();
  EXPECT_EQ(m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, 1, v, sizeof(SVertex)), PLAT_ERR_INVALIDCALL);
  m_device->BeginScene();
  EXPECT_EQ(m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, 1, v, sizeof(SVertex)), PLAT_OK);
  float registers[8];
  EXPECT_EQ(m_device->SetVertexShaderConstantF(95, registers, 2), PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->GetVertexShaderConstantF(32, registers, 2), PLAT_OK);
  EXPECT_EQ(registers[0], kPixelToClip[0]);
  EXPECT_EQ(registers[5], kPixelToClip[5]);
}

TEST_F(DeviceDrawTest, DepthComparisonsAndWrites) {
  m_device->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_TRUE);
  struct {
    uint32_t func;
    bool passes;  // 0.25 against the cleared 0.5
  } cases[] = {{PLAT_CMP_NEVER, false},  {PLAT_CMP_LESS, true},     {PLAT_CMP_EQUAL, false},
               {PLAT_CMP_LESSEQUAL, true}, {PLAT_CMP_GREATER, false}, {PLAT_CMP_NOTEQUAL, true},
               {PLAT_CMP_GREATEREQUAL, false}, {PLAT_CMP_ALWAYS, true}};
  for (const auto& c : cases) {
    m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0, 0.5f, 0);
    m_device->SetRenderState(PLAT_RS_ZFUNC, c.func);
    m_device->SetRenderState(PLAT_RS_ZWRITEENABLE, 0);
    Rect(0, 0, 64, 48, 0.25f, 0xFFFFFFFFu);
    EXPECT_EQ(Pixels()[24 * 64 + 32], c.passes ? 0xFFFFFFFFu : 0u) << "func " << c.func;
  }
  // Without depth writes the stored 0.5 stays; with them 0.25 replaces it.
  m_device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_GREATEREQUAL);
  Rect(0, 0, 64, 48, 0.5f, 0xFF0000FFu);
  EXPECT_EQ(Pixels()[0], 0xFF0000FFu);
  m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0, 0.5f, 0);
  m_device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_ALWAYS);
  m_device->SetRenderState(PLAT_RS_ZWRITEENABLE, 1);
  Rect(0, 0, 64, 48, 0.25f, 0xFF00FF00u);
  m_device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_GREATEREQUAL);
  Rect(0, 0, 64, 48, 0.3f, 0xFF0000FFu);
  EXPECT_EQ(Pixels()[0], 0xFF0000FFu);
  Rect(0, 0, 64, 48, 0.28f, 0xFFFF0000u);
  EXPECT_EQ(Pixels()[0], 0xFF0000FFu);  // 0.28 is behind the 0.3 just written
}

// A blend whose factors leave the source as it is (ONE and ZERO, or the constant
// factor at 255 in every channel it reads) is drawn with OpenGL's blending off, which
// costs the rasterizer less a pixel; the picture is the one blending would give.
// Any other blend stays on.
TEST_F(DeviceDrawTest, ABlendThatKeepsTheSourceIsDrawnWithoutBlending) {
  auto isEnabled = reinterpret_cast<PFNGLISENABLEDPROC>(SDL_GL_GetProcAddress("glIsEnabled"));
  ASSERT_NE(isEnabled, nullptr);
  const uint32_t under = 0xFF204060u, source = 0x80C08040u;
  const struct {
    uint32_t src, dst, op, factor;
    bool blends;
    uint32_t pixel;  // 0: blended, neither the source nor what lay under it
  } cases[] = {
      {PLAT_BLEND_BLENDFACTOR, PLAT_BLEND_INVBLENDFACTOR, PLAT_BLENDOP_ADD, 0xFFFFFFFFu, false, source},
      {PLAT_BLEND_ONE, PLAT_BLEND_ZERO, PLAT_BLENDOP_ADD, 0x12345678u, false, source},
      {PLAT_BLEND_ONE, PLAT_BLEND_ZERO, PLAT_BLENDOP_SUBTRACT, 0u, false, source},
      {PLAT_BLEND_BLENDFACTOR, PLAT_BLEND_ZERO, PLAT_BLENDOP_ADD, 0xFFFFFFFFu, false, source},
      {PLAT_BLEND_ONE, PLAT_BLEND_INVBLENDFACTOR, PLAT_BLENDOP_ADD, 0xFFFFFFFFu, false, source},
      {PLAT_BLEND_BLENDFACTOR, PLAT_BLEND_INVBLENDFACTOR, PLAT_BLENDOP_ADD, 0x80808080u, true, 0},
      {PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA, PLAT_BLENDOP_ADD, 0xFFFFFFFFu, true, 0},
      // The alpha reads the constant's alpha: 0 keeps the alpha underneath.
      {PLAT_BLEND_BLENDFACTOR, PLAT_BLEND_INVBLENDFACTOR, PLAT_BLENDOP_ADD, 0x00FFFFFFu, true, 0xFFC08040u},
      {PLAT_BLEND_ONE, PLAT_BLEND_ZERO, PLAT_BLENDOP_REVSUBTRACT, 0u, true, 0u},
      {PLAT_BLEND_ONE, PLAT_BLEND_ZERO, PLAT_BLENDOP_MAX, 0u, true, 0xFFC08060u},
  };
  m_device->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 1);
  for (const auto& c : cases) {
    m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, under, 1.0f, 0);
    m_device->SetRenderState(PLAT_RS_SRCBLEND, c.src);
    m_device->SetRenderState(PLAT_RS_DESTBLEND, c.dst);
    m_device->SetRenderState(PLAT_RS_BLENDOP, c.op);
    m_device->SetRenderState(PLAT_RS_BLENDFACTOR, c.factor);
    ASSERT_EQ(Rect(0, 0, 64, 48, 0.5f, source), PLAT_OK);
    const std::string name = std::to_string(c.src) + "/" + std::to_string(c.dst) + " op " + std::to_string(c.op) +
                             " factor " + std::to_string(c.factor);
    EXPECT_EQ(isEnabled(GL_BLEND) == GL_TRUE, c.blends) << name;
    const uint32_t pixel = Pixels()[24 * 64 + 32];
    if (c.pixel || !c.blends)
      EXPECT_EQ(pixel, c.pixel) << std::hex << name;
    else
      EXPECT_TRUE(pixel != source && pixel != under) << std::hex << pixel << " " << name;
  }
}

// A depth test that always passes and writes nothing is left off: the picture is
// the same without reading the depth buffer. Any other depth state keeps the test.
TEST_F(DeviceDrawTest, ADepthTestThatCannotFailIsLeftOff) {
  auto isEnabled = reinterpret_cast<PFNGLISENABLEDPROC>(SDL_GL_GetProcAddress("glIsEnabled"));
  ASSERT_NE(isEnabled, nullptr);
  m_device->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_TRUE);
  const struct {
    uint32_t func, write;
    bool tests;
    uint32_t pixel;  // 0.25 against the cleared 0.5
  } cases[] = {{PLAT_CMP_ALWAYS, 0, false, 0xFF00FF00u},
               {PLAT_CMP_ALWAYS, 1, true, 0xFF00FF00u},
               {PLAT_CMP_GREATEREQUAL, 0, true, 0u},
               {PLAT_CMP_LESS, 0, true, 0xFF00FF00u}};
  for (const auto& c : cases) {
    m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0, 0.5f, 0);
    m_device->SetRenderState(PLAT_RS_ZFUNC, c.func);
    m_device->SetRenderState(PLAT_RS_ZWRITEENABLE, c.write);
    ASSERT_EQ(Rect(0, 0, 64, 48, 0.25f, 0xFF00FF00u), PLAT_OK);
    EXPECT_EQ(isEnabled(GL_DEPTH_TEST) == GL_TRUE, c.tests) << "func " << c.func << " write " << c.write;
    EXPECT_EQ(Pixels()[24 * 64 + 32], c.pixel) << "func " << c.func << " write " << c.write;
  }
}

// Rasterizing off (the tests' unread frames): draws and clears succeed and fill no
// pixel, and the back buffer, which then misses them, cannot be read until a whole
// clear with rasterizing on; a clear of a part of it is not enough.
TEST_F(DeviceDrawTest, RasterizingOffFillsNoPixelAndTheFrameIsReadableAfterAWholeClear) {
  auto gen = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
  auto del = reinterpret_cast<PFNGLDELETEQUERIESPROC>(SDL_GL_GetProcAddress("glDeleteQueries"));
  auto begin = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
  auto end = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
  auto result = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
  ASSERT_TRUE(gen && del && begin && end && result);
  // The samples a draw lets through, counted by the driver.
  auto samples = [&](bool rasterizing) {
    GLuint query = 0, passed = 0;
    gen(1, &query);
    Plat_SetRasterizing(rasterizing);
    begin(GL_SAMPLES_PASSED, query);
    EXPECT_EQ(Rect(8, 4, 24, 20, 0.5f, 0xFF336699u), PLAT_OK);
    end(GL_SAMPLES_PASSED);
    Plat_SetRasterizing(true);
    result(query, GL_QUERY_RESULT, &passed);
    del(1, &query);
    return passed;
  };
  EXPECT_EQ(samples(true), 16u * 16u);
  EXPECT_EQ(samples(false), 0u);
  std::vector<uint32_t> pixels;
  unsigned width = 0, height = 0;
  EXPECT_EQ(m_device->ReadBackBuffer(&pixels, &width, &height), PLAT_ERR_NOTAVAILABLE);
  const PLAT_RECT left{0, 0, 32, 48};
  ASSERT_EQ(m_device->Clear(1, &left, PLAT_CLEAR_TARGET, 0xFF00FF00u, 1, 0), PLAT_OK);
  EXPECT_EQ(m_device->ReadBackBuffer(&pixels, &width, &height), PLAT_ERR_NOTAVAILABLE);
  // A whole clear skipped leaves the earlier picture: still not readable.
  Plat_SetRasterizing(false);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF00FF00u, 1, 0), PLAT_OK);
  Plat_SetRasterizing(true);
  EXPECT_EQ(m_device->ReadBackBuffer(&pixels, &width, &height), PLAT_ERR_NOTAVAILABLE);
  ASSERT_EQ(m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF00FF00u, 1, 0), PLAT_OK);
  ASSERT_EQ(Rect(8, 4, 24, 20, 0.5f, 0xFF336699u), PLAT_OK);
  ExpectRect(Pixels(), 8, 4, 24, 20, 0xFF336699u, 0xFF00FF00u);
}

// The scissor test keeps a whole-screen draw inside its rectangle (clipped to the
// target; an empty one draws nothing) and has no effect while it is off; a new
// render target starts with the whole of it.
TEST_F(DeviceDrawTest, ScissorRectangleKeepsDrawsInside) {
  const struct {
    bool on;
    PLAT_RECT rect;
    int x0, y0, x1, y1;  // what is drawn
  } cases[] = {
      {true, {8, 4, 24, 20}, 8, 4, 24, 20},
      {true, {-10, 40, 100, 60}, 0, 40, 64, 48},
      {true, {30, 30, 30, 40}, 0, 0, 0, 0},
      {false, {8, 4, 24, 20}, 0, 0, 64, 48},
  };
  for (const auto& c : cases) {
    m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 1, 0);
    ASSERT_EQ(m_device->SetScissorRect(&c.rect), PLAT_OK);
    m_device->SetRenderState(PLAT_RS_SCISSORTESTENABLE, c.on);
    ASSERT_EQ(Rect(0, 0, 64, 48, 0.5f, 0xFF336699u), PLAT_OK);
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << " on " << c.on);
    ExpectRect(Pixels(), c.x0, c.y0, c.x1, c.y1, 0xFF336699u);
  }
  const PLAT_RECT inverted{10, 10, 5, 20};
  EXPECT_EQ(m_device->SetScissorRect(&inverted), PLAT_ERR_INVALIDCALL);
  EXPECT_EQ(m_device->SetScissorRect(nullptr), PLAT_ERR_INVALIDCALL);
  PLAT_RECT now{};
  ASSERT_EQ(m_device->GetScissorRect(&now), PLAT_OK);
  EXPECT_EQ(now.right, 24);
  CPlatSurface* back = nullptr;
  ASSERT_EQ(m_device->GetBackBuffer(0, 0, 0, &back), PLAT_OK);
  ASSERT_EQ(m_device->SetRenderTarget(0, back), PLAT_OK);
  back->Release();
  m_device->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 1);
  m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 1, 0);
  ASSERT_EQ(Rect(0, 0, 64, 48, 0.5f, 0xFF336699u), PLAT_OK);
  ExpectRect(Pixels(), 0, 0, 64, 48, 0xFF336699u);
  m_device->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 0);
}

TEST_F(DeviceDrawTest, CullingByScreenWinding) {
  // On screen (y down) this triangle runs clockwise.
  const SVertex clockwise[3] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0}, {64, 0, 0, 0xFFFFFFFFu, 0, 0},
                                {0, 48, 0, 0xFFFFFFFFu, 0, 0}};
  const SVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
  struct {
    uint32_t mode;
    bool drawsClockwise, drawsCounter;
  } cases[] = {{PLAT_CULL_NONE, true, true}, {PLAT_CULL_CCW, true, false}, {PLAT_CULL_CW, false, true}};
  for (const auto& c : cases) {
    m_device->SetRenderState(PLAT_RS_CULLMODE, c.mode);
    for (int order = 0; order < 2; ++order) {
      m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 1, 0);
      m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, 1, order ? counter : clockwise, sizeof(SVertex));
      EXPECT_EQ(Pixels()[2 * 64 + 2] != 0, order ? c.drawsCounter : c.drawsClockwise) << c.mode << " " << order;
    }
  }
}

TEST_F(DeviceDrawTest, ClipPlaneZeroAndAlphaTest) {
  // Plane 0 keeps z <= 0.5; the left half is drawn at z 0.25, the right at 0.75.
  const float plane[4] = {0, 0, -1, 0.5f};
  ASSERT_EQ(m_device->SetClipPlane(0, plane), PLAT_OK);
  m_device->SetRenderState(PLAT_RS_CLIPPLANEENABLE, 1);
  Rect(0, 0, 32, 48, 0.25f, 0xFFFFFFFFu);
  Rect(32, 0, 64, 48, 0.75f, 0xFFFFFFFFu);
  ExpectRect(Pixels(), 0, 0, 32, 48, 0xFFFFFFFFu);
  m_device->SetRenderState(PLAT_RS_CLIPPLANEENABLE, 0);
  Rect(32, 0, 64, 48, 0.75f, 0xFFFFFFFFu);
  ExpectRect(Pixels(), 0, 0, 64, 48, 0xFFFFFFFFu);

  // Alpha 0x80 against reference 0x81 with GREATEREQUAL: nothing drawn.
  m_device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 1, 0);
  m_device->SetRenderState(PLAT_RS_ALPHATESTENABLE, 1);
  m_device->SetRenderState(PLAT_RS_ALPHAFUNC, PLAT_CMP_GREATEREQUAL);
  m_device->SetRenderState(PLAT_RS_ALPHAREF, 0x81);
  Rect(0, 0, 64, 48, 0, 0x80FFFFFFu);
  EXPECT_EQ(Pixels()[0], 0u);
  m_device->SetRenderState(PLAT_RS_ALPHAREF, 0x80);
  Rect(0, 0, 64, 48, 0, 0x80FFFFFFu);
  EXPECT_EQ(Pixels()[0], 0x80FFFFFFu);
}

TEST_F(DeviceDrawTest, OneProgramPerStateCombination) {
  int before = m_device->GetProgramCount();
  Rect(0, 0, 8, 8, 0, 0xFFFFFFFFu);
  Rect(0, 0, 8, 8, 0, 0xFF00FFFFu);
  EXPECT_EQ(m_device->GetProgramCount(), before + 1);
  m_device->SetTextureStageState(0, PLAT_TSS_COLOROP, PLAT_TOP_MODULATE);
  Rect(0, 0, 8, 8, 0, 0xFFFFFFFFu);
  EXPECT_EQ(m_device->GetProgramCount(), before + 2);
  // Back to the first states: the first program again.
  m_device->SetTextureStageState(0, PLAT_TSS_COLOROP, PLAT_TOP_SELECTARG1);
  Rect(0, 0, 8, 8, 0, 0xFFFFFFFFu);
  EXPECT_EQ(m_device->GetProgramCount(), before + 2);
  // A second draw with nothing changed sends no state to OpenGL: one draw call,
  // one upload of its vertices.
  m_device->ResetCounters();
  Rect(0, 0, 8, 8, 0, 0xFFFFFFFFu);
  SPlatDeviceCounters counters = m_device->GetCounters();
  EXPECT_EQ(counters.calls[PLAT_OP_DRAWPRIMITIVEUP], 1u);
  EXPECT_EQ(counters.glCalls[PLAT_OP_DRAWPRIMITIVEUP], 3u);  // bind, upload, draw
}


int g_iLinks = 0;
PFNGLLINKPROGRAMPROC g_pLink = nullptr;
void APIENTRY CountedLink(GLuint program) {
  ++g_iLinks;
  g_pLink(program);
}

// The device made again, on the same window or on a new one, as a reset and the
// next game session make it: its first draw with the same shader and states links
// no program (the driver does not build its code again), and still draws with the
// new device's constants, though the new device set them as often as the last one.
TEST_F(DeviceDrawTest, ADeviceMadeAgainDrawsWithTheLastOnesProgramsAndItsOwnConstants) {
  ASSERT_EQ(Rect(0, 0, 16, 16, 0, 0xFFFFFFFFu), PLAT_OK);
  ExpectRect(Pixels(), 0, 0, 16, 16, 0xFFFFFFFFu);
  for (const bool newWindow : {false, true}) {
    SCOPED_TRACE(newWindow ? "new window" : "same window");
    m_device->EndScene();
    m_shader->Release();
    m_shader = nullptr;
    m_device->Release();
    m_device = nullptr;
    if (newWindow) {
      DeviceTest::TearDown();
      m_d3d = nullptr;
      DeviceTest::SetUp();
      ASSERT_FALSE(HasFatalFailure());
    }
    MakeDevice();  // the same shader, states and one setting of the constants
    ASSERT_FALSE(HasFatalFailure());
    // The constants moved 32 pixels right, set once as the last device set its own.
    float moved[16];
    std::memcpy(moved, kPixelToClip, sizeof moved);
    moved[12] += 1.0f;
    ASSERT_EQ(m_device->SetVertexShaderConstantF(32, moved, 4), PLAT_OK);
    std::shared_ptr<CPlatGLContexts> contexts = CPlatGLContexts::ForWindow(m_window);
    ASSERT_NE(contexts, nullptr);
    SPlatGL* gl = contexts->MutableFunctions();
    g_pLink = gl->LinkProgram;
    g_iLinks = 0;
    gl->LinkProgram = CountedLink;
    ASSERT_EQ(Rect(0, 0, 16, 16, 0, 0xFFFFFFFFu), PLAT_OK);
    gl->LinkProgram = g_pLink;
    EXPECT_EQ(g_iLinks, 0);
    ExpectRect(Pixels(), 32, 0, 48, 16, 0xFFFFFFFFu);
  }
}

}  // namespace

namespace {

// A 2 x 1 texture, black then white, sampled across the back buffer from u = -1 to
// u = 3: eight columns of 8 pixels, each half a texture wide.
class DeviceSamplerTest : public DeviceDrawTest {
 protected:
  void SetUp() override {
    DeviceDrawTest::SetUp();
    ASSERT_EQ(m_device->CreateTexture(2, 1, 1, 0, PLAT_FMT_A8R8G8B8, PLAT_POOL_MANAGED, &m_texture), PLAT_OK);
    PLAT_LOCKED_RECT locked;
    ASSERT_EQ(m_texture->LockRect(0, &locked, nullptr, 0), PLAT_OK);
    static_cast<uint32_t*>(locked.pBits)[0] = 0xFF000000u;
    static_cast<uint32_t*>(locked.pBits)[1] = 0xFFFFFFFFu;
    m_texture->UnlockRect(0);
    m_device->SetTextureStageState(0, PLAT_TSS_COLOROP, PLAT_TOP_SELECTARG1);
    m_device->SetTextureStageState(0, PLAT_TSS_COLORARG1, PLAT_TA_TEXTURE);
    m_device->SetTextureStageState(0, PLAT_TSS_ALPHAOP, PLAT_TOP_SELECTARG1);
    m_device->SetTextureStageState(0, PLAT_TSS_ALPHAARG1, PLAT_TA_TEXTURE);
    m_device->SetTexture(0, m_texture);
  }
  void TearDown() override {
    if (m_texture)
      m_texture->Release();
    DeviceDrawTest::TearDown();
  }
  // The colour in the middle of each of the eight columns.
  std::vector<uint32_t> Columns() {
    const SVertex fan[4] = {{0, 0, 0, 0xFFFFFFFFu, -1, 0.5f}, {64, 0, 0, 0xFFFFFFFFu, 3, 0.5f},
                            {64, 48, 0, 0xFFFFFFFFu, 3, 0.5f}, {0, 48, 0, 0xFFFFFFFFu, -1, 0.5f}};
    EXPECT_EQ(m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, fan, sizeof(SVertex)), PLAT_OK);
    std::vector<uint32_t> p = Pixels(), columns;
    for (int i = 0; i < 8; ++i)
      columns.push_back(p[24 * 64 + 8 * i + 4]);
    return columns;
  }

  CPlatTexture* m_texture = nullptr;
};

TEST_F(DeviceSamplerTest, AddressModesAndBorderColour) {
  const uint32_t B = 0xFF000000u, W = 0xFFFFFFFFu, R = 0xFFFF0000u;
  struct {
    uint32_t mode;
    std::vector<uint32_t> columns;
  } cases[] = {{PLAT_TADDRESS_WRAP, {B, W, B, W, B, W, B, W}},
               {PLAT_TADDRESS_MIRROR, {W, B, B, W, W, B, B, W}},
               {PLAT_TADDRESS_CLAMP, {B, B, B, W, W, W, W, W}},
               {PLAT_TADDRESS_BORDER, {R, R, B, W, R, R, R, R}}};
  m_device->SetSamplerState(0, PLAT_SAMP_BORDERCOLOR, R);
  for (const auto& c : cases) {
    m_device->SetSamplerState(0, PLAT_SAMP_ADDRESSU, c.mode);
    EXPECT_EQ(Columns(), c.columns) << "mode " << c.mode;
  }
}

TEST_F(DeviceSamplerTest, FiltersAndNoTexture) {
  m_device->SetSamplerState(0, PLAT_SAMP_ADDRESSU, PLAT_TADDRESS_CLAMP);
  m_device->SetSamplerState(0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_LINEAR);
  const SVertex fan[4] = {{0, 0, 0, 0xFFFFFFFFu, -1, 0.5f}, {64, 0, 0, 0xFFFFFFFFu, 3, 0.5f},
                          {64, 48, 0, 0xFFFFFFFFu, 3, 0.5f}, {0, 48, 0, 0xFFFFFFFFu, -1, 0.5f}};
  m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, fan, sizeof(SVertex));
  // Column 24 samples u = 0.5 (D3D's pixel centre), half way between the texels.
  std::vector<uint32_t> p = Pixels();
  EXPECT_NEAR(static_cast<int>(p[24 * 64 + 24] & 0xFF), 128, 2);
  EXPECT_EQ(p[24 * 64 + 8] & 0xFF, 0u);
  // Without a texture the TEXTURE argument reads white.
  m_device->SetTexture(0, nullptr);
  m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, fan, sizeof(SVertex));
  EXPECT_EQ(Pixels()[24 * 64 + 8], 0xFFFFFFFFu);
  // A texture that goes while set leaves the stage empty.
  m_device->SetTexture(0, m_texture);
  m_texture->Release();
  m_texture = nullptr;
  m_device->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, fan, sizeof(SVertex));
  EXPECT_EQ(Pixels()[24 * 64 + 8], 0xFFFFFFFFu);
}

}  // namespace
