// The tone curves of the colour filters as they are stated: knot lists and
// 512-digit hexadecimal tables, with their own expansion into 256 entries.
// The tests compare the filters' textures and pixels against these.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace colourcurves {

using Entries = std::array<int, 256>;
// Knots as x0, y0, x1, y1, ...
using Knots = std::vector<int>;

// Straight lines between knots, halves rounded up, in exact integers.
inline Entries FromKnots(const Knots& knots) {
  // Starting from zeros matters when the knots do not span 0 to 255: levels outside them stay 0,
  // and fewer than two knots give an all-zero table.
  Entries e{};
  for (size_t k = 0; k + 3 < knots.size(); k += 2) {
    // Each step moves on by one knot, so the end of one segment is the start of the next. The x
    // values must rise strictly and stay within 0 to 255: two equal ones would divide by zero
    // below, and a larger one would write past the array.
    const int x0 = knots[k], y0 = knots[k + 1], x1 = knots[k + 2], y1 = knots[k + 3];
    // Numerator and divisor are both doubled so that adding x1 - x0 adds exactly one half before
    // the division truncates. From knot 68, 59 to 70, 60, level 69 gives (236 + 2 + 2) / 4 = 60
    // for an exact 59.5. A shared knot is written by both segments, with the same y each time.
    for (int x = x0; x <= x1; ++x) e[x] = (2 * y0 * (x1 - x0) + 2 * (y1 - y0) * (x - x0) + (x1 - x0)) / (2 * (x1 - x0));
  }
  return e;
}

// Reads two digits per entry, so the text needs at least 512 digits; further ones are ignored. A
// shorter text makes substr or stoi throw, and as the tables are initialised at namespace scope,
// that ends the program before a test runs.
inline Entries FromHex(const std::string& hex) {
  Entries e{};
  // Entry 3 comes from characters 6 and 7; the digits 9a there would give 154.
  for (int i = 0; i < 256; ++i) e[i] = std::stoi(hex.substr(2 * i, 2), nullptr, 16);
  return e;
}

// Cool: row 0 red, green, blue, and the second curve in alpha.
inline const Entries kCoolRed = FromKnots({0,  0,   48,  0,   66,  14,  86,  30,  100, 42,  111, 52,  136, 77,  150,
                                           93, 159, 104, 171, 120, 181, 134, 200, 163, 215, 187, 227, 207, 255, 255});
// The chains of the tests keep references or pointers to these tables, not copies, which works
// because the tables live as long as the program.
inline const Entries kCoolGreen =
    FromKnots({0, 0, 28, 26, 61, 57, 79, 74, 108, 102, 170, 164, 205, 201, 244, 243, 255, 255});
// From 177 up the curve is flat at 255, so differences between bright blues are lost at this step.
inline const Entries kCoolBlue =
    FromKnots({0,   0,  19,  54,  30,  84,  41,  113, 50,  135, 60,  158, 64,  166, 68,  175, 79,  195, 84,  203, 86,
               206, 94, 217, 100, 224, 108, 232, 121, 242, 134, 248, 140, 250, 147, 252, 161, 254, 177, 255, 255, 255});
// Shared by all three channels after their own curve. The formula then scales by 1.25, subtracts
// 0.12549 and mixes the input back in. White reaches 1.12451 and ends near 1.056, black ends near
// -0.057, so both ends rely on the final clamp.
inline const Entries kCoolSecond = FromHex(
    "00000000000000000000000000000000000000040d1115182024272e3235383e4144494b4e505557585c5e5f60636466686a6b6d"
    "6e707173747578797a7b7d7e7f818283848687888a8b8c8d8e8f90929394959697989a9a9b9c9e9f9fa1a2a3a3a5a6a6a8a9a9aa"
    "acacadafafb0b1b2b3b4b5b6b6b8b8b9babbbcbcbebebfc0c1c2c2c4c4c5c5c7c7c8c9cacacbcccdcdcfcfd0d0d2d2d3d4d5d5d6"
    "d7d7d8d9dadadbdcdddddedfdfe0e1e2e2e3e4e4e5e6e6e7e8e8e9eaebebecededeeefeff0f0f1f2f2f3f4f4f5f6f6f7f8f8f9f9"
    "fafbfbfcfdfdfeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff");

// Healthy: first curve in red, second in green.
inline const Entries kHealthyFirst = FromKnots({0,   0,   23,  20,  48,  43,  67,  62,  93,  90,  101, 99,  127,
                                                128, 146, 149, 168, 172, 191, 195, 230, 232, 241, 242, 255, 255});
// Takes the output of the first curve, for each channel alike. The two do not commute, so a folded
// table must apply them in this order.
inline const Entries kHealthySecond = FromHex(
    "000000000000000000020304050708090c0d0e0f1011131415161718191a1b1e1f2021222324252627292a2b2c2d2f3031323334"
    "35363738393a3c3d3e404142434445464748494a4b4c4d4e505152535455565758595a5b5c5d5e606162636465666768696a6b6c"
    "6d6e707172737475767778797a7b7c7d7e808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9e9fa0a1a2a3"
    "a4a5a6a7a8a8a9aaabadaeafb0b1b2b3b4b5b6b7b8b9babbbdbdbebfc0c1c2c3c4c5c6c7c8c9cacccdcececfd0d1d2d3d4d5d6d7"
    "d8d9dbdcdddddedfe0e1e2e3e4e5e6e7e8eaebebecedeeeff0f1f2f3f4f5f6f7f9f9fafbfcfdfeffffffffffffffffff");

// Emerald: row 0 the input curves, row 1 the master curves in red and green.
inline const Entries kEmeraldRedInput = FromHex(
    "000000000000000000000000000103040708090a0c0d0e111213151617191a1d1e1f202223242728292b2c2d2e30323335363738"
    "3a3c3d3e40414243454648494b4c4d4e4f515254555758595a5b5c5e6061626365666768696a6b6e6f7071727374757778797a7b"
    "7d7e7f8081838485868788898a8b8c8d8e909192939495969798999a9b9c9d9e9fa0a1a2a3a4a5a6a7a8a9aaabadaeafafb0b1b2"
    "b3b4b5b6b7b8b8b9babbbcbdbebfbfc0c1c2c3c4c5c5c6c7c8c9c9cacbcccdcececfd0d1d2d2d3d4d5d5d6d7d8d8d9dadbdcdcdd"
    "dedfdfe0e1e2e2e3e4e4e5e6e7e7e8e9eaeaebececededeeefeff0f1f2f2f3f4f4f5f6f7f7f8f9f9fafbfbfcfdfefeff");
// The input curves act before the conversion to hue and saturation, so a change here can move a
// colour into another hue band. That is why they cannot be folded together with the master curves.
inline const Entries kEmeraldGreenInput = FromHex(
    "000000000000010304050708090a0c0d0e101213151617191a1b1d1e1f20222324252728292b2c2d2e303233353637383a3b3c3d"
    "3e4041424345464748494b4c4d4e4f525354555758595a5b5c5e5f6061626365666768696a6b6d6f7071727374757778797a7b7c"
    "7d7e7f8081838485868788898b8c8d8e8f909192939495969798999a9b9c9d9e9fa0a1a2a4a5a6a7a8a9aaabacadaeafafb0b1b2"
    "b3b4b5b6b7b8b8b9babcbdbebfbfc0c1c2c3c4c5c5c6c7c8c9c9cacbcccdcececfd1d2d2d3d4d5d5d6d7d8d8d9dadbdcdcdddedf"
    "dfe0e1e2e2e3e4e5e6e7e7e8e9eaeaebecededeeefeff0f1f2f2f3f4f4f5f7f7f8f9f9fafbfbfcfdfefeffffffffffff");
// Level 19 lies halfway between knots 18, 23 and 20, 26: the exact 24.5 becomes 25.
inline const Entries kEmeraldBlueInput =
    FromKnots({0,   0,   13,  17,  18,  23,  20,  26,  42,  54,  66,  83,  83,  103, 101, 123, 115, 138,
               147, 170, 158, 180, 175, 195, 196, 212, 203, 217, 205, 219, 227, 235, 231, 238, 255, 255});
// Levels up to 8 become 0 here, and the second master keeps 0 at 0, so they end black.
inline const Entries kEmeraldFirstMaster =
    FromKnots({0,   0,   8,   0,   13,  4,   22,  13,  31,  21,  41,  32,  42,  32,  68,  59,  70,
               60,  78,  69,  82,  73,  120, 113, 127, 120, 134, 129, 162, 158, 171, 168, 172, 170,
               198, 197, 206, 207, 221, 222, 223, 226, 240, 243, 241, 246, 250, 255, 255, 255});
// Largely undoes the first master in the middle: that one takes 120 to 113, and this one takes 113
// back to 120.
inline const Entries kEmeraldSecondMaster =
    FromKnots({0,   0,   7,   7,   35,  36,  69,  72,  93,  98,  113, 120, 147, 158, 154, 166,
               182, 196, 193, 207, 206, 219, 215, 227, 230, 239, 240, 246, 248, 251, 255, 255});

// Evergreen: red curve in red, blue curve in green, master curve in blue.
inline const Entries kEvergreenRed =
    FromKnots({0, 0, 10, 0, 45, 37, 63, 56, 120, 116, 169, 167, 202, 201, 250, 250, 255, 255});
// Indexed by the master curve's output, not by the pixel's own blue.
inline const Entries kEvergreenBlue =
    FromKnots({0,  0,   14,  10,  19,  14,  21,  15,  40,  30,  45,  34,  63,  50,  84,  71,  106,
               95, 112, 102, 120, 111, 165, 164, 186, 188, 210, 214, 220, 224, 235, 238, 255, 255});
// Applied to all channels first, and the only curve green passes through. Mid grey 128 shows it:
// green is expected at 151, while the further curves of red and blue bring those to 148.
inline const Entries kEvergreenMaster = FromHex(
    "00020406080a0b0d10111314151718191b1c1d1f202122242627282a2b2c2d2e30313233343536383a3b3c3d3e3f414243444546"
    "4748494a4c4d4e505152535455565758595a5b5c5e5f606162636465666768696a6b6c6d6f707172737475767778797a7b7c7d7e"
    "80808182838485868788898a8b8c8d8e90919192939495969798999a9b9c9d9d9fa0a1a2a3a4a5a6a7a8a8a9aaabacadafb0b1b1"
    "b2b3b4b5b6b7b8b9b9babbbcbebfc0c1c1c2c3c4c5c6c7c8c8c9cacbcdcecfcfd0d1d2d3d4d5d5d6d7d8d9dadbdcdddedfe0e1e1"
    "e2e3e4e5e6e7e7e8eaebecededeeeff0f1f2f2f3f4f5f6f7f8f9fafbfcfcfdfeffffffffffffffffffffffffffffffff");

// Nostalgia: curve row 0 the input curves, row 1 the first, second and last
// master curves; curve2 the tint curves.
inline const Entries kNostalgiaRedInput =
    FromKnots({0,   0,  22,  0,  25,  3,   29,  9,   36,  22,  42,  34,  53,  54,  59,  64,  60,  66,  75,  90,  85,
               104, 87, 107, 99, 123, 115, 142, 127, 155, 142, 170, 160, 186, 176, 199, 201, 218, 237, 243, 255, 255});
// Each nostalgia channel runs through five curves in a row: input, first master, second master,
// tint, last master. The tests fold that chain into 1024 entries, against 256 for the other
// filters.
inline const Entries kNostalgiaGreenInput =
    FromKnots({0,   0,   18,  0,   34,  23,  48,  43,  67,  70,  78,  85,  80,  88,  101, 116,
               120, 140, 137, 160, 149, 173, 171, 195, 191, 212, 210, 226, 234, 242, 255, 255});
// Unlike red and green, blue starts at 29 instead of 0.
inline const Entries kNostalgiaBlueInput =
    FromKnots({0,   29,  32,  29,  47,  58,  59,  80,  68,  96,  78,  112, 79,  114, 93,
               133, 103, 145, 122, 164, 138, 177, 156, 190, 184, 209, 216, 230, 255, 255});
// Flat at 29 up to level 63, so the raised start of the blue input curve makes no difference after
// this step: 0 and 29 both give 29.
inline const Entries kNostalgiaFirstMaster =
    FromKnots({0,   29,  63,  29,  95,  70,  117, 97,  133, 116, 148, 133, 166, 152, 173, 159,
               186, 171, 200, 183, 211, 194, 221, 206, 230, 218, 232, 221, 250, 247, 255, 255});
// Its input is never below 29, so the lowest entries go unread even with interpolation. The last
// entry is 235, which keeps white from reaching the top of the tint curves.
inline const Entries kNostalgiaSecondMaster = FromHex(
    "000306080b0e101215181a1d1e21232527292b2d2f3132343536383a3b3d3e3f41414244454648494a4b4c4d4e4f505253545556"
    "5758595a5b5c5d5e5f606162636465666768696a6b6c6d6e6f7070717273737475767778797a7b7b7c7d7e7f7f80818283848586"
    "87878788898a8b8c8c8d8e8f909192929393949595969798999a9a9b9c9d9e9e9f9fa0a1a1a2a3a4a4a5a6a7a7a8a9aaaaaaabac"
    "adadaeafb0b0b1b2b3b3b4b5b5b6b6b7b7b8b9bababbbcbcbdbebfbfc0c1c1c2c2c2c3c4c5c5c6c7c7c8c9c9cacbcbcccdcdcece"
    "cfcfd0d1d1d2d3d3d4d5d5d6d7d7d8d9d9d9d9dadbdbdcdddddedfdfe0e1e1e2e3e3e4e4e5e5e5e6e7e7e8e8e9eaeaeb");
// Runs after the tints and is flat at 51 up to level 97. The tints of black all fall below 97, so
// black comes out as an even 51, 51, 51 without a colour cast.
inline const Entries kNostalgiaLastMaster =
    FromKnots({0,   51,  97,  51,  116, 70,  130, 85,  142, 99,  152, 112, 162, 126, 169,
               137, 187, 166, 203, 189, 209, 197, 211, 200, 228, 222, 250, 249, 255, 255});
// Lifts the low end far more than green and blue do, 42 against 15 and 14, which warms the tones
// dark enough to be tinted but too bright for the last master's flat part.
inline const Entries kNostalgiaRedTint =
    FromKnots({0,   42,  13,  51,  48,  76,  60,  85,  79,  100, 97,  115, 119, 135,
               174, 191, 175, 191, 182, 198, 202, 215, 221, 230, 244, 247, 255, 255});
inline const Entries kNostalgiaGreenTint = FromKnots({0,   15,  31,  49,  65,  86,  95,  118, 123, 147, 152, 176, 171,
                                                      194, 188, 209, 203, 221, 217, 231, 229, 239, 250, 252, 255, 255});
inline const Entries kNostalgiaBlueTint =
    FromKnots({0, 14, 39, 55, 67, 84, 124, 141, 155, 170, 182, 194, 203, 212, 244, 246, 255, 255});

}  // namespace colourcurves
