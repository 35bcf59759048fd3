/*
 * Packs a network's graph and weights into one file behind a fixed magic, and unpacks them again.
 * Writing builds the whole image in memory before it touches the disk. Reading loads the whole
 * file, checks the magic, then walks one offset through the parts, each checked before it is
 * returned. The parts carry no tag, so the reader must take them in the order they were written.
 */
#include "seeta/FaceModelFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "seeta/ModelFile.h"

namespace seeta {
namespace {

constexpr char kMagic[8] = {'Q', 'M', 'Z', 'F', 'D', 'N', 'N', '1'};
constexpr size_t kPartHeader = 12;  // 64-bit length, 32-bit CRC, little-endian

uint32_t Crc32(const std::string& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
  for (size_t done = 0; done < bytes.size();) {
    // zlib takes the length as a uInt, so a longer string goes in pieces of at most 1 GiB, the
    // running CRC carried between them.
    const uInt chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - done, 1u << 30));
    crc = crc32(crc, data + done, chunk);
    done += chunk;
  }
  return static_cast<uint32_t>(crc);
}

// Lowest byte first whatever the host's byte order: 300 in 8 bytes gives 0x2C, 0x01, then six
// zeros.
void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

uint64_t GetLittleEndian(const std::string& in, size_t at, int bytes) {
  uint64_t value = 0;
  // Without the unsigned char cast, a byte of 0x80 or more could sign-extend and overwrite the
  // higher bits.
  for (int i = 0; i < bytes; ++i) value |= uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  return value;
}

void AppendPart(std::string& out, const std::string& part) {
  PutLittleEndian(out, part.size(), 8);
  PutLittleEndian(out, Crc32(part), 4);
  out += part;
}

// Reads the part at offset, which moves past it.
std::string TakePart(const std::string& file, size_t& offset, const char* name,
                     const std::string& path, const std::string& kind) {
  if (file.size() - offset < kPartHeader) {
    ThrowMalformedModel(path, kind, std::string("it ends before its ") + name);
  }
  const uint64_t length = GetLittleEndian(file, offset, 8);
  const uint32_t crc = static_cast<uint32_t>(GetLittleEndian(file, offset + 8, 4));
  offset += kPartHeader;
  // Compared with the bytes left, not as offset + length, which a huge stored length could wrap
  // past zero.
  if (length > file.size() - offset) {
    ThrowMalformedModel(path, kind, std::string("it is cut short in its ") + name);
  }
  std::string part = file.substr(offset, length);
  offset += length;
  if (Crc32(part) != crc) ThrowMalformedModel(path, kind, std::string("its ") + name + " is damaged");
  return part;
}

}  // namespace

void WriteFaceModelFile(const std::string& path, const FaceNetworkFiles& files) {
  std::string bytes(kMagic, sizeof kMagic);
  AppendPart(bytes, files.graphJson);
  AppendPart(bytes, files.weights);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late failure such as a full disk shows in the check below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

FaceNetworkFiles ReadFaceModelFile(const std::string& path, const std::string& kind) {
  std::ifstream in = OpenModelFile(path, kind);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) ThrowMalformedModel(path, kind, "it cannot be read to its end");
  if (file.size() < sizeof kMagic || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
    ThrowMalformedModel(path, kind, "it is not a face network file");
  }
  size_t offset = sizeof kMagic;
  FaceNetworkFiles files;
  files.graphJson = TakePart(file, offset, "graph", path, kind);
  files.weights = TakePart(file, offset, "weights", path, kind);
  // A 5-byte graph and 7-byte weights must make exactly 8 + 12 + 5 + 12 + 7 = 44 bytes.
  if (offset != file.size()) ThrowMalformedModel(path, kind, "it has bytes after its weights");
  return files;
}

}  // namespace seeta
