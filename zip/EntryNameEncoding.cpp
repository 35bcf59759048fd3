#include "zip/EntryNameEncoding.h"

#include <iconv.h>

#include "zip/ZipCentralDirectory.h"

namespace qmzzip {

namespace {

// Lead bytes of the sequences of two, three and four bytes.
struct Utf8Lead {
  unsigned char mask;
  unsigned char bits;
  size_t length;
  uint32_t smallest;  // below it the value is an overlong form
};
constexpr Utf8Lead kUtf8Leads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// Bytes of the well-formed UTF-8 sequence at s; 0 when it is malformed.
size_t Utf8SequenceLength(const unsigned char* s) {
  if (s[0] < 0x80) return 1;
  for (const Utf8Lead& lead : kUtf8Leads) {
    if ((s[0] & lead.mask) != lead.bits) continue;
    uint32_t value = s[0] & static_cast<unsigned char>(~lead.mask);
    for (size_t i = 1; i < lead.length; ++i) {
      if ((s[i] & 0xC0) != 0x80) return 0;  // the terminator ends it here too
      value = (value << 6) | (s[i] & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < lead.smallest || value > 0x10FFFF || surrogate ? 0 : lead.length;
  }
  return 0;
}

// False when the bytes are not GBK.
bool GbkToUtf8(const std::string& gbk, std::string* utf8) {
  const iconv_t converter = iconv_open("UTF-8", "GBK");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // A GBK character of one byte stays one byte, one of two takes three.
  std::string converted(gbk.size() * 2, '\0');
  char* in = const_cast<char*>(gbk.data());
  size_t inLeft = gbk.size();
  char* out = converted.data();
  size_t outLeft = converted.size();
  const bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (!ok) return false;
  converted.resize(converted.size() - outLeft);
  *utf8 = std::move(converted);
  return true;
}

}  // namespace

bool IsValidUtf8(const char* text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s != 0) {
    const size_t length = Utf8SequenceLength(s);
    if (length == 0) return false;
    s += length;
  }
  return true;
}

std::string EntryNameInUtf8(const char* storedName, uint32_t flag) {
  std::string name(storedName);
  if ((flag & kFlagUtf8Name) != 0 || IsValidUtf8(storedName)) return name;
  std::string utf8;
  return GbkToUtf8(name, &utf8) ? utf8 : name;
}

}  // namespace qmzzip
