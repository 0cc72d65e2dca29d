#include "engine/ShownPath.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace quarrow {

namespace {

struct TRange {
  char32_t First;
  char32_t Last;
};

// The characters from U+0080 on that are shown as '?', in order: the C1 controls, the line and
// paragraph separators, Unicode 15's category Cf and its Default_Ignorable_Code_Point property
// (the characters a view may draw as nothing: variation selectors, fillers, the combining
// grapheme joiner, and the code points kept for more of them).
constexpr TRange kShownAsMark[] = {
    {0x0080, 0x009F},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},
    {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
    {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool IsShownAsMark(char32_t c) {
  const auto range =
      std::lower_bound(std::begin(kShownAsMark), std::end(kShownAsMark), c,
                       [](const TRange& r, char32_t value) { return r.Last < value; });
  return range != std::end(kShownAsMark) && range->First <= c;
}

constexpr bool IsControl(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

constexpr unsigned char LeadByteOf(char32_t c) {
  return c < 0x80      ? static_cast<unsigned char>(c)
         : c < 0x800   ? static_cast<unsigned char>(0xC0 | c >> 6)
         : c < 0x10000 ? static_cast<unsigned char>(0xE0 | c >> 12)
                       : static_cast<unsigned char>(0xF0 | c >> 18);
}

// The bytes a character shown as '?' begins with: the controls, and the lead bytes of the ranges
// above. Every other byte is copied as it stands.
constexpr auto kMayBeginMark = [] {
  std::array<bool, 256> may{};
  for (int byte = 0; byte < 256; ++byte) {
    may[byte] = IsControl(static_cast<unsigned char>(byte));
  }
  for (const TRange& range : kShownAsMark) {
    for (int lead = LeadByteOf(range.First); lead <= LeadByteOf(range.Last); ++lead) {
      may[lead] = true;
    }
  }
  return may;
}();

// The length of the UTF-8 sequence that `text` begins with, when it is well formed and encodes a
// character shown as '?'; else 0.
size_t MarkedSequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || text.size() < length) {
    return 0;
  }
  char32_t c = lead & (0x7F >> length);
  for (size_t at = 1; at < length; ++at) {
    const auto next = static_cast<unsigned char>(text[at]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    c = c << 6 | (next & 0x3F);
  }
  // A longer form than the shortest is no character.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  return c >= kLeast[length] && IsShownAsMark(c) ? length : 0;
}

// Eight bytes at a time, as nearly every path is plain ASCII: a byte below 0x20 borrows into its
// top bit when 0x20 is taken from it, 0x7F becomes zero when flipped by 0x7F, and every byte of a
// longer UTF-8 sequence has its top bit set.
bool MayHoldMarked(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kTops = 0x8080808080808080;
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
    uint64_t bytes;
    std::memcpy(&bytes, text.data() + at, sizeof bytes);
    const uint64_t flipped = bytes ^ 0x7F * kOnes;
    if ((bytes | ((bytes - 0x20 * kOnes) & ~bytes) | ((flipped - kOnes) & ~flipped)) & kTops) {
      return true;
    }
  }
  return std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || IsControl(byte);
  });
}

}  // namespace

void AppendShownPath(std::string& out, std::string_view path) {
  if (!MayHoldMarked(path)) {
    out += path;
    return;
  }
  size_t copied = 0;
  for (size_t at = 0; at < path.size(); ++at) {
    const auto byte = static_cast<unsigned char>(path[at]);
    if (!kMayBeginMark[byte]) {
      continue;
    }
    const size_t marked = byte < 0x80 ? 1 : MarkedSequenceLength(path.substr(at));
    if (marked != 0) {
      out.append(path, copied, at - copied);
      out += '?';
      at += marked - 1;
      copied = at + 1;
    }
  }
  out.append(path, copied);
}

std::string ShownPath(std::string_view path) {
  std::string shown;
  AppendShownPath(shown, path);
  return shown;
}

}  // namespace quarrow
