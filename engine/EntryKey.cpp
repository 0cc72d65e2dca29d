#include "engine/EntryKey.h"

#include <array>
#include <cstdio>

namespace quarrow {

namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return table;
}

constexpr auto kFold = MakeFoldTable();

int CompareFolded(std::string_view left, std::string_view right) {
  const size_t common = std::min(left.size(), right.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char a = kFold[static_cast<unsigned char>(left[i])];
    const unsigned char b = kFold[static_cast<unsigned char>(right[i])];
    if (a != b) {
      return a < b ? -1 : 1;
    }
  }
  return left.size() < right.size() ? -1 : (left.size() > right.size() ? 1 : 0);
}

}  // namespace

TEntryKey TEntryKey::Build(int64_t size, std::string_view dateText, std::string_view folderPath,
                           std::string_view name) {
  TEntryKey key;
  key.FSize = size;
  const size_t padding = dateText.size() < kDateWidth ? kDateWidth - dateText.size() : 0;
  key.FTail.reserve(padding + dateText.size() + folderPath.size() + name.size());
  key.FTail.append(padding, ' ');
  key.FTail.append(dateText);
  key.FPathStart = static_cast<uint32_t>(key.FTail.size());
  key.FTail.append(folderPath);
  key.FTail.append(name);
  return key;
}

std::string TEntryKey::SizeField() const {
  char field[32];
  const int length = std::snprintf(field, sizeof field, "%016lld", static_cast<long long>(FSize));
  return std::string(field, static_cast<size_t>(length));
}

std::string TEntryKey::Text() const {
  return SizeField() + FTail;
}

bool operator<(const TEntryKey& left, const TEntryKey& right) {
  if (left.FSize != right.FSize) {
    return left.FSize < right.FSize;
  }
  if (const int folded = CompareFolded(left.FTail, right.FTail); folded != 0) {
    return folded < 0;
  }
  return left.FTail < right.FTail;
}

}  // namespace quarrow
