// qw_consolefont TTF PIXELSIZE OUTPUT.cpp: renders the text console's font (the
// bytes 32..127 in one-bit 8-pixel cells) and writes it as the engine source file
// Ostrel_src/ConsoleGlyphs.cpp. Run again only to change the console's look.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/fontgen/TrueTypeFont.h"

// Renders 96 glyphs into memory, then prints them as a C++ byte array followed by a struct that
// describes it. The output is opened only after rendering succeeds, so a bad font leaves an
// existing file as it was. It exits with 2 for wrong arguments and 1 when rendering or opening the
// output fails.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: qw_consolefont FONT.ttf PIXELSIZE OUTPUT.cpp\n");
    return 2;
  }
  SMonoGlyphs glyphs;
  std::string error;
  if (!RenderMonoGlyphs(argv[1], std::atoi(argv[2]), 32, 96, &glyphs, &error)) {
    std::fprintf(stderr, "qw_consolefont: %s\n", error.c_str());
    return 1;
  }
  FILE* out = std::fopen(argv[3], "w");
  if (!out) {
    std::fprintf(stderr, "qw_consolefont: cannot write %s\n", argv[3]);
    return 1;
  }
  std::fprintf(out,
               "// The text console's bitmap font: bytes 32..127, one byte a row (leftmost pixel\n"
               "// in bit 7). Written by tools/fontgen (qw_consolefont) from DejaVu Sans Mono Bold.\n"
               "#include \"Ostrel_src/ConsoleGlyphs.h\"\n\n"
               "namespace {\n"
               "const unsigned char kRows[] = {\n");
  for (int i = 0; i < glyphs.count; ++i) {
    std::fprintf(out, "    ");
    for (int y = 0; y < glyphs.cellHeight; ++y)
      std::fprintf(out, "0x%02X,%s", glyphs.rows[i * glyphs.cellHeight + y], y + 1 < glyphs.cellHeight ? " " : "");
    int c = glyphs.first + i;
    // Codes 32 and 127 have no visible character, so only the number is printed. The closing quote
    // also keeps the backslash of code 92 from ending the line, where it would join the next row
    // to the comment.
    if (c > 32 && c < 127)
      std::fprintf(out, "  // %d '%c'\n", c, c);
    else
      std::fprintf(out, "  // %d\n", c);
  }
  std::fprintf(out,
               "};\n"
               "}  // namespace\n\n"
               "const SConsoleGlyphs g_ConsoleGlyphs = {%d, %d, %d, %d, kRows};\n",
               glyphs.cellWidth, glyphs.cellHeight, glyphs.first, glyphs.count);
  std::fclose(out);
  return 0;
}
