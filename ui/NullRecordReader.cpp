/*
 * Cuts a byte stream into records at each NUL, checks each one whole, and offers its file to the
 * run state; the first bad record stops all further reading.
 */
#include "ui/NullRecordReader.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace quarrow::qtwindow {

namespace {

// A whole field of digits, signed only where `sign` allows it.
bool ReadNumber(std::string_view field, bool sign, int64_t& value) {
  if (field.empty() || (!sign && field.front() == '-')) {
    return false;
  }
  // from_chars stops at the first character that is no digit, so "12x" is refused by comparing its
  // end with the field's.
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size();
}

}  // namespace

bool TNullRecordReader::Take(std::string_view bytes, TRunState& state) {
  while (!FBroken && !bytes.empty()) {
    const size_t end = bytes.find('\0');
    if (end == std::string_view::npos) {
      // A record cut off here is completed by a later call.
      FPending.append(bytes);
      break;
    }
    FPending.append(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
    FBroken = !TakeRecord(FPending, state);
    FPending.clear();
  }
  return !FBroken;
}

bool TNullRecordReader::TakeRecord(std::string_view record, TRunState& state) {
  const size_t sizeEnd = record.find('\t');
  // Only the first two tabs part fields, so a path may itself contain tabs.
  const size_t timeEnd =
      sizeEnd == std::string_view::npos ? sizeEnd : record.find('\t', sizeEnd + 1);
  if (timeEnd == std::string_view::npos) {
    return false;
  }
  int64_t size = 0;
  int64_t mtime = 0;
  const std::string_view path = record.substr(timeEnd + 1);
  // For "/data/a/b.txt" this is 8, giving "/data/a/" and "b.txt"; a path ending in a slash has no
  // name and is refused.
  const size_t nameStart = path.rfind('/') + 1;
  if (!ReadNumber(record.substr(0, sizeEnd), false, size) ||
      !ReadNumber(record.substr(sizeEnd + 1, timeEnd - sizeEnd - 1), true, mtime) ||
      !path.starts_with(FRootPath) || nameStart < FRootPath.size() || nameStart == path.size()) {
    return false;
  }
  state.Offer(size, mtime, path.substr(0, nameStart), path.substr(nameStart));
  ++FRecords;
  return true;
}

}  // namespace quarrow::qtwindow
