// The data of the current entry, stored or deflated, optionally under the
// traditional PKWARE encryption, with its CRC-32 computed on the way.
#pragma once
#include <cstdint>

#include "zip/ZipCentralDirectory.h"

namespace qmzzip {

// Opens the current entry's data; an open stream is closed first.
int32_t OpenEntryStream(ZipCentralDirectory* directory, const char* password);
// Delivers up to length bytes: the count, or a negative code (a reader code
// or zlib's). endFlag is set by the call that delivers the entry's last byte.
int32_t ReadEntryStream(ZipCentralDirectory* directory, uint8_t* buffer, uint32_t length, bool* endFlag);
// kReaderCrcMismatch when the whole entry was read and its CRC-32 differs.
int32_t CloseEntryStream(ZipCentralDirectory* directory);

// Keys of the traditional encryption.
struct TraditionalKeys {
  uint32_t key0 = 0x12345678;
  uint32_t key1 = 0x23456789;
  uint32_t key2 = 0x34567890;
};
void UpdateKeys(TraditionalKeys* keys, uint8_t plain);
uint8_t DecryptByte(TraditionalKeys* keys, uint8_t cipher);

}  // namespace qmzzip
