// Data files of the XML reader: "validchars.dat", the bytes allowed in XML names.
#pragma once
#include <string>

// Letters, digits and the punctuation the game's XML uses in names and numbers:
// '_', '-', '.' and '/' (closing tags need '/', negative and fractional numbers
// '-' and '.'). Blanks, '=', quotes, brackets, commas and backslashes separate.
std::string MakeXmlNameChars();
