/*
 * Opens the directory's current entry, hands out its bytes in chunks and settles the CRC at close.
 * Compressed bytes go from the shared byte source into the input buffer, are decrypted there in
 * place, lose the encryption header and then pass through memcpy or inflate into the caller's
 * buffer. The stream object hangs on the directory as openStream from a successful open until the
 * close, and carries unread input, cipher keys and the running CRC from one read to the next.
 */
#include "zip/ArchiveEntryStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace qmzzip {

namespace {

constexpr uint32_t kInputBufferSize = 16384;
constexpr uint32_t kEncryptionHeaderSize = 12;
// A negative value makes zlib expect bare deflate data, without the zlib header and trailer, which
// is how ZIP stores it.
constexpr int kRawDeflateWindowBits = -15;

}  // namespace

struct ArchiveEntryStream {
  uint8_t* input = nullptr;  // kInputBufferSize bytes
  z_stream inflater{};  // its counters also drive stored entries
  bool inflateInitialised = false;
  bool deflateEnded = false;  // the deflate stream reached its last block
  uint32_t nextPosition = 0;  // next compressed byte, as an archive offset
  uint32_t compressedLeft = 0;
  uint32_t uncompressedLeft = 0;
  uint32_t crc = 0;
  uint32_t expectedCrc = 0;
  uint32_t method = 0;
  ZipByteSource* source = nullptr;
  uint32_t prefix = 0;
  bool encrypted = false;
  TraditionalKeys keys;
  uint32_t headerLeft = 0;
  uint8_t checkByte = 0;
};

namespace {

// One table step of CRC-32 without the inversion that zlib's crc32() applies before and after,
// which is why the key updates cannot call crc32() instead.
uint32_t CrcStep(uint32_t crc, uint8_t byte) {
  static const z_crc_t* const table = get_crc_table();
  return (crc >> 8) ^ static_cast<uint32_t>(table[(crc ^ byte) & 0xFF]);
}

void DeleteStream(ArchiveEntryStream* stream) {
  if (stream == nullptr) return;
  if (stream->inflateInitialised) inflateEnd(&stream->inflater);
  delete[] stream->input;
  delete stream;
}

ArchiveEntryStream* AllocateStream() {
  auto* stream = new (std::nothrow) ArchiveEntryStream;
  if (stream == nullptr) return nullptr;
  stream->input = new (std::nothrow) uint8_t[kInputBufferSize];
  if (stream->input == nullptr) {
    DeleteStream(stream);
    return nullptr;
  }
  return stream;
}

void StartDecryption(ArchiveEntryStream* stream, const CentralHeaderFields& header, const char* password) {
  stream->encrypted = (header.flag & kFlagEncrypted) != 0;
  // With a data descriptor the CRC is not known when the header is written,
  // so the check byte is the high byte of the DOS time instead.
  stream->checkByte = (header.flag & kFlagDataDescriptor) != 0 ? static_cast<uint8_t>(header.dosDateTime >> 8)
                                                                 : static_cast<uint8_t>(header.crc32 >> 24);
  stream->headerLeft = stream->encrypted ? kEncryptionHeaderSize : 0;
  if (password == nullptr) return;
  // The keys take in the password bytes first and DecryptByte goes on from that state, so this has
  // to run before the first Refill.
  for (const char* p = password; *p != '\0'; ++p) UpdateKeys(&stream->keys, static_cast<uint8_t>(*p));
}

int32_t Refill(ArchiveEntryStream* stream) {
  const uint32_t n = std::min(kInputBufferSize, stream->compressedLeft);
  // Directory calls move the same source between two reads, so the position is set anew for each
  // refill instead of being relied on.
  if (SeekByteSource(stream->source, stream->prefix + stream->nextPosition) != 0) return kReaderShortRead;
  if (ReadByteSource(stream->input, n, 1, stream->source) != 1) return kReaderShortRead;
  stream->nextPosition += n;
  stream->compressedLeft -= n;
  stream->inflater.next_in = stream->input;
  stream->inflater.avail_in = n;
  if (stream->encrypted) {
    // The encryption header is decrypted with the rest: each plain byte feeds the keys, so
    // skipping it would garble the data that follows.
    for (uint32_t i = 0; i < n; ++i) stream->input[i] = DecryptByte(&stream->keys, stream->input[i]);
  }
  return kReaderOk;
}

// Takes the encryption header off the input; false when its last byte is not
// the check byte.
bool ConsumeEncryptionHeader(ArchiveEntryStream* stream) {
  z_stream& z = stream->inflater;
  const uint32_t k = std::min(stream->headerLeft, static_cast<uint32_t>(z.avail_in));
  // Needs headerLeft and avail_in above 0, or k - 1 would wrap; ReadEntryStream tests both before
  // the call.
  const uint8_t last = z.next_in[k - 1];
  z.next_in += k;
  z.avail_in -= k;
  stream->headerLeft -= k;
  return stream->headerLeft != 0 || last == stream->checkByte;
}

void CopyStored(ArchiveEntryStream* stream, uint32_t* delivered, bool* endFlag) {
  z_stream& z = stream->inflater;
  // With 16384 bytes buffered and room for 100, 100 are copied and 16284 stay for the next call,
  // which then needs no refill.
  const uint32_t k = std::min(z.avail_in, z.avail_out);
  std::memcpy(z.next_out, z.next_in, k);
  stream->crc = static_cast<uint32_t>(crc32(stream->crc, z.next_out, k));
  z.next_in += k;
  z.next_out += k;
  z.avail_in -= k;
  z.avail_out -= k;
  stream->uncompressedLeft -= k;
  *delivered += k;
  if (stream->uncompressedLeft == 0) *endFlag = true;
}

// Z_OK to go on, Z_STREAM_END when the entry is complete, or an error.
int InflateSome(ArchiveEntryStream* stream, uint32_t* delivered, bool* endFlag) {
  z_stream& z = stream->inflater;
  Bytef* const start = z.next_out;
  const uLong totalBefore = z.total_out;
  const int result = inflate(&z, Z_SYNC_FLUSH);
  const auto produced = static_cast<uint32_t>(z.total_out - totalBefore);
  stream->crc = static_cast<uint32_t>(crc32(stream->crc, start, produced));
  stream->uncompressedLeft -= produced;
  *delivered += produced;
  if (result == Z_STREAM_END || stream->uncompressedLeft == 0) {
    stream->deflateEnded = result == Z_STREAM_END;
    *endFlag = true;
    return Z_STREAM_END;
  }
  if (result == Z_OK) return Z_OK;
  return result < 0 ? result : Z_DATA_ERROR;  // a raw stream never asks for a dictionary
}

}  // namespace

// The order is fixed: key1 uses the new key0, and key2 the top byte of the new key1. The
// arithmetic relies on unsigned wrapping at 32 bits.
void UpdateKeys(TraditionalKeys* keys, uint8_t plain) {
  keys->key0 = CrcStep(keys->key0, plain);
  keys->key1 = (keys->key1 + (keys->key0 & 0xFF)) * 134775813u + 1;
  keys->key2 = CrcStep(keys->key2, static_cast<uint8_t>(keys->key1 >> 24));
}

uint8_t DecryptByte(TraditionalKeys* keys, uint8_t cipher) {
  // Derives one keystream byte from key2. With key2 at 0x34567890, t is 0x7892, t * (t ^ 1) is
  // 952740822 and its bits 8 to 15 give 0xAB. Since t stays within 16 bits, the product fits 32.
  const uint32_t t = (keys->key2 | 2) & 0xFFFF;
  const auto plain = static_cast<uint8_t>(cipher ^ ((t * (t ^ 1)) >> 8));
  UpdateKeys(keys, plain);
  return plain;
}

int32_t OpenEntryStream(ZipCentralDirectory* directory, const char* password) {
  if (directory == nullptr || !directory->currentValid) return kReaderBadParameter;
  if (directory->openStream != nullptr) CloseEntryStream(directory);
  uint32_t variableLength = 0, extraPosition = 0, extraLength = 0;
  if (CheckLocalHeader(directory, &variableLength, &extraPosition, &extraLength) != kReaderOk) {
    return kReaderBadStructure;
  }
  ArchiveEntryStream* stream = AllocateStream();
  if (stream == nullptr) return kReaderOutOfMemory;
  const CentralHeaderFields& header = directory->current;
  stream->expectedCrc = header.crc32;
  stream->method = header.method;
  stream->source = directory->source;
  stream->prefix = directory->prefix;
  if (header.method == kMethodDeflated) {
    // A failed init is not reported here; the flag keeps inflateEnd away from it, and the first
    // inflate call returns the error.
    stream->inflateInitialised = inflateInit2(&stream->inflater, kRawDeflateWindowBits) == Z_OK;
  }
  stream->compressedLeft = header.compressedSize;
  stream->uncompressedLeft = header.uncompressedSize;
  StartDecryption(stream, header, password);
  stream->nextPosition = directory->currentLocalOffset + kLocalHeaderSize + variableLength;
  directory->openStream = stream;
  return kReaderOk;
}

int32_t ReadEntryStream(ZipCentralDirectory* directory, uint8_t* buffer, uint32_t length, bool* endFlag) {
  bool ignoredEnd = false;
  if (endFlag == nullptr) endFlag = &ignoredEnd;
  *endFlag = false;
  if (directory == nullptr || directory->openStream == nullptr) return kReaderBadParameter;
  if (length == 0) return 0;
  ArchiveEntryStream* stream = directory->openStream;
  z_stream& z = stream->inflater;
  z.next_out = buffer;
  // Capping at the bytes still due keeps the output within the size from the header and keeps
  // uncompressedLeft from wrapping when it is reduced.
  z.avail_out = std::min(length, stream->uncompressedLeft);
  if (z.avail_out == 0) {
    *endFlag = true;
    return 0;
  }
  uint32_t delivered = 0;
  while (z.avail_out > 0) {
    if (z.avail_in == 0 && stream->compressedLeft > 0) {
      const int32_t result = Refill(stream);
      if (result != kReaderOk) return result;
    }
    if (stream->headerLeft > 0 && z.avail_in > 0 && !ConsumeEncryptionHeader(stream)) {
      return kReaderPasswordFailed;
    }
    if (z.avail_in == 0 && stream->compressedLeft > 0) continue;
    if (stream->method == kMethodStored) {
      // Stored bytes that run out before the entry's size can never arrive.
      if (z.avail_in == 0) return kReaderShortRead;
      CopyStored(stream, &delivered, endFlag);
      continue;
    }
    const int result = InflateSome(stream, &delivered, endFlag);
    if (result == Z_STREAM_END) break;
    if (result != Z_OK) return result;
  }
  return static_cast<int32_t>(delivered);
}

int32_t CloseEntryStream(ZipCentralDirectory* directory) {
  if (directory == nullptr || directory->openStream == nullptr) return kReaderBadParameter;
  ArchiveEntryStream* stream = directory->openStream;
  // A deflate stream that ends before the size the header gives is compared
  // too: otherwise a cut entry would pass as whole.
  const bool whole = stream->uncompressedLeft == 0 || stream->deflateEnded;
  const int32_t result = whole && stream->crc != stream->expectedCrc ? kReaderCrcMismatch : kReaderOk;
  DeleteStream(stream);
  directory->openStream = nullptr;
  return result;
}

}  // namespace qmzzip
