// "validchars.dat" content.
#include "tools/formats/XmlFiles.h"

// Joins three ASCII ranges and four punctuation marks into 66 distinct bytes.
std::string MakeXmlNameChars() {
  std::string valid;
  for (char c = 'a'; c <= 'z'; ++c)
    valid += c;
  for (char c = 'A'; c <= 'Z'; ++c)
    valid += c;
  for (char c = '0'; c <= '9'; ++c)
    valid += c;
  return valid + "_-./";
}
