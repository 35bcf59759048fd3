// Entry names as this platform's file system takes them: UTF-8. Archives
// carry names in UTF-8 (flagged, or unflagged as Linux tools store them) or
// in the code page of the Windows tool that made them, GBK here.
#pragma once
#include <cstdint>
#include <string>

namespace qmzzip {

// Well-formed UTF-8: no stray continuation byte, overlong form, surrogate or
// value above U+10FFFF.
bool IsValidUtf8(const char* text);

// A name without the UTF-8 flag that is not valid UTF-8 is read as GBK and
// given in UTF-8; every other name, and one that is not GBK either, is given
// as stored.
std::string EntryNameInUtf8(const char* storedName, uint32_t flag);

}  // namespace qmzzip
