#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarrow {

// The record of one ranked file. Its text is a 16-digit zero-padded size field, a date field of at
// least 17 characters (the date text right-aligned; a longer text is kept whole) and the full path.
class TEntryKey {
 public:
  static constexpr size_t kSizeWidth = 16;
  static constexpr size_t kDateWidth = 17;

  static TEntryKey Build(int64_t size, std::string_view dateText, std::string_view folderPath,
                         std::string_view name);

  int64_t Size() const { return FSize; }
  // The size as 16 decimal digits with leading zeros (more digits only for sizes that need them).
  std::string SizeField() const;
  // The date text as stored, leading blanks included.
  std::string_view DateField() const { return std::string_view(FTail).substr(0, FPathStart); }
  std::string_view Path() const { return std::string_view(FTail).substr(FPathStart); }
  // The whole key: size field, date field, path.
  std::string Text() const;

  // The order of the ranked list: by size, then by date field and path compared with A-Z folded
  // to a-z; where that finds two keys equal, by plain byte order. Equal only when byte-identical.
  friend bool operator<(const TEntryKey& left, const TEntryKey& right);
  friend bool operator==(const TEntryKey& left, const TEntryKey& right) {
    return left.FSize == right.FSize && left.FTail == right.FTail;
  }

 private:
  int64_t FSize = 0;
  std::string FTail;  // date field followed by path
  uint32_t FPathStart = 0;
};

}  // namespace quarrow
