// Fragment programs for the fixed-function stage-0 states and the alpha test.
#include "platform/d3d/FixedFunction.h"

#include "platform/d3d/VshGlsl.h"

namespace {

bool KnownOp(uint8_t op) { return op >= PLAT_TOP_DISABLE && op <= PLAT_TOP_MODULATE2X; }
bool KnownArg(uint8_t arg) { return arg == PLAT_TA_DIFFUSE || arg == PLAT_TA_CURRENT || arg == PLAT_TA_TEXTURE; }

// Folds CURRENT into DIFFUSE (the same at stage 0) and TEXTURE into white without a texture.
uint8_t FoldArg(uint8_t arg) {
  if (!KnownArg(arg) || arg == PLAT_TA_CURRENT)
    return PLAT_TA_DIFFUSE;
  return arg;
}

// Clears the arguments an operation does not read.
void FoldOperation(uint8_t* op, uint8_t* arg1, uint8_t* arg2) {
  if (!KnownOp(*op))
    *op = PLAT_TOP_DISABLE;
  *arg1 = FoldArg(*arg1);
  *arg2 = FoldArg(*arg2);
  if (*op == PLAT_TOP_DISABLE) {
    *arg1 = *arg2 = PLAT_TA_DIFFUSE;
  } else if (*op == PLAT_TOP_SELECTARG1) {
    *arg2 = PLAT_TA_DIFFUSE;
  } else if (*op == PLAT_TOP_SELECTARG2) {
    *op = PLAT_TOP_SELECTARG1;
    *arg1 = *arg2;
    *arg2 = PLAT_TA_DIFFUSE;
  }
}

std::string ArgExpression(uint8_t arg) { return arg == PLAT_TA_TEXTURE ? "tex" : "qw_oD0"; }

// Result of one operation over the chosen component set ("rgb" or "a").
std::string Operation(uint8_t op, uint8_t arg1, uint8_t arg2, const std::string& part) {
  std::string a = ArgExpression(arg1) + "." + part;
  std::string b = ArgExpression(arg2) + "." + part;
  switch (op) {
    case PLAT_TOP_SELECTARG1: return a;
    case PLAT_TOP_MODULATE: return a + " * " + b;
    case PLAT_TOP_MODULATE2X: return "clamp(" + a + " * " + b + " * 2.0, 0.0, 1.0)";
    default: return "qw_oD0." + part;
  }
}

const char* Comparison(uint8_t func) {
  switch (func) {
    case PLAT_CMP_NEVER: return "false";
    case PLAT_CMP_LESS: return "a8 < ref";
    case PLAT_CMP_EQUAL: return "a8 == ref";
    case PLAT_CMP_LESSEQUAL: return "a8 <= ref";
    case PLAT_CMP_GREATER: return "a8 > ref";
    case PLAT_CMP_NOTEQUAL: return "a8 != ref";
    case PLAT_CMP_GREATEREQUAL: return "a8 >= ref";
    default: return "true";
  }
}

}  // namespace

SFixedFunctionKey SFixedFunctionKey::Normalized() const {
  SFixedFunctionKey k = *this;
  FoldOperation(&k.colorOp, &k.colorArg1, &k.colorArg2);
  FoldOperation(&k.alphaOp, &k.alphaArg1, &k.alphaArg2);
  // With stage 0 disabled, all stages are: the diffuse colour and alpha pass through.
  if (k.colorOp == PLAT_TOP_DISABLE) {
    k.alphaOp = PLAT_TOP_DISABLE;
    k.alphaArg1 = k.alphaArg2 = PLAT_TA_DIFFUSE;
  }
  bool readsTexture = k.colorArg1 == PLAT_TA_TEXTURE || k.colorArg2 == PLAT_TA_TEXTURE || k.alphaArg1 == PLAT_TA_TEXTURE ||
                      k.alphaArg2 == PLAT_TA_TEXTURE;
  if (!readsTexture)
    k.textured = false;
  if (k.alphaFunc < PLAT_CMP_NEVER || k.alphaFunc > PLAT_CMP_ALWAYS)
    k.alphaFunc = PLAT_CMP_ALWAYS;
  if (!k.alphaTest || k.alphaFunc == PLAT_CMP_ALWAYS) {
    k.alphaTest = false;
    k.alphaFunc = PLAT_CMP_ALWAYS;
  }
  return k;
}

uint64_t SFixedFunctionKey::Pack() const {
  SFixedFunctionKey k = Normalized();
  uint64_t v = 0;
  for (uint8_t b : {k.colorOp, k.colorArg1, k.colorArg2, k.alphaOp, k.alphaArg1, k.alphaArg2,
                    static_cast<uint8_t>(k.textured), static_cast<uint8_t>(k.alphaTest), k.alphaFunc})
    v = v * 16 + (b & 0xF);
  return v;
}

std::string FF_BuildFragmentShader(const SFixedFunctionKey& key) {
  SFixedFunctionKey k = key.Normalized();
  std::string s =
      "#version 330 core\n"
      "layout(std140) uniform " + std::string(DRAW_STATE_BLOCK) +
      " { vec4 qw_Adjust; vec4 qw_ClipPlane0; vec4 qw_AlphaRef; vec4 qw_Reserved; };\n"
      "uniform sampler2D " + std::string(FF_SAMPLER0) + ";\n"
      "in vec4 qw_oD0;\nin vec4 qw_oT0;\n"
      "layout(location = 0) out vec4 qw_Color;\n"
      "void main() {\n";
  // A stage without a texture reads opaque white through its TEXTURE argument.
  s += k.textured ? "  vec4 tex = texture(" + std::string(FF_SAMPLER0) + ", qw_oT0.xy);\n"
                  : "  vec4 tex = vec4(1.0);\n";
  s += "  vec4 result;\n";
  s += "  result.rgb = " + Operation(k.colorOp, k.colorArg1, k.colorArg2, "rgb") + ";\n";
  s += "  result.a = " + Operation(k.alphaOp, k.alphaArg1, k.alphaArg2, "a") + ";\n";
  if (k.alphaTest) {
    // D3D compares the alpha as a byte with the reference.
    s += "  float a8 = floor(clamp(result.a, 0.0, 1.0) * 255.0 + 0.5);\n";
    s += "  float ref = qw_AlphaRef.x;\n";
    s += "  if (!(" + std::string(Comparison(k.alphaFunc)) + ")) discard;\n";
  }
  s += "  qw_Color = result;\n}\n";
  return s;
}
