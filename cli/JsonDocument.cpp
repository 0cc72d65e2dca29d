/*
 * Writes a run as one JSON document, piece by piece: Head opens the object and its "files" array,
 * WriteJsonDocument adds one object per file, and Tail supplies the members that follow the closed
 * array. Paths and filters may hold bytes that are not UTF-8, so they pass through
 * PercentEscapedPath before AppendJsonString, which relies on valid input. The members after
 * "files" each begin with their own comma, so an absent one leaves no gap.
 */
#include "cli/JsonDocument.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/ListComparison.h"
#include "platform/UtcTime.h"

namespace quarrow {

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence that starts at `at`, or 0 when none does there: no
// overlong form, no surrogate, nothing above U+10FFFF.
size_t Utf8Length(std::string_view bytes, size_t at) {
  // A position past the end reads as 0, which is no continuation byte, so a sequence cut off by
  // the end of the text is refused without a separate length check.
  const auto byte = [&](size_t i) {
    return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0;
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    return 1;
  }
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // the range of the second byte
  // C0 and C1 could only begin overlong forms of ASCII, so they are left out: C3 A9 gives 2, C0 AF
  // gives 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0, a second byte below A0 would be overlong; after ED, one above 9F would encode a
    // surrogate. F0 and F4 below are narrowed likewise, against overlong forms and against values
    // above U+10FFFF.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) {
      return 0;
    }
  }
  return length;
}

void AppendHexByte(std::string& out, char prefix, unsigned char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += prefix;
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

// `text` (valid UTF-8) as a JSON string.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The cast matters where char is signed: the bytes of a UTF-8 sequence would be negative
        // there and be taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendUtcTime(std::string& out, int64_t seconds) {
  std::tm parts{};
  // tm_year counts from 1900, so these bounds admit the years 0 to 9999, which fit the four digits
  // of the format. Other times become null, while "mtime" still carries the number.
  if (!BreakDownUtc(seconds, parts) || parts.tm_year < -1900 || parts.tm_year > 9999 - 1900) {
    out += "null";
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02dZ\"", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  out += text;
}

const char* ChangeName(TChange change) {
  switch (change) {
    case TChange::New:
      return "new";
    case TChange::Grew:
      return "grew";
    case TChange::Shrank:
      return "shrank";
    case TChange::Same:
      return "same";
    case TChange::Replaced:
      return "replaced";
  }
  return "";
}

void AppendChange(std::string& out, const TEntryChange& change) {
  out += ", \"change\": \"";
  out += ChangeName(change.Change);
  out += "\", \"growth\": ";
  out += std::to_string(change.Growth);
}

// The date field as saved, without the blanks that align it.
std::string_view Trimmed(std::string_view dateField) {
  // find_first_not_of gives npos for a field that is empty or all blanks; the minimum turns that
  // into the whole length, leaving an empty text.
  dateField.remove_prefix(std::min(dateField.find_first_not_of(' '), dateField.size()));
  return dateField;
}

std::string FiltersMember(const TJsonRun& run) {
  if (run.Filters.empty()) {
    return "";
  }
  std::string member = ", \"filters\": [";
  for (size_t at = 0; at < run.Filters.size(); ++at) {
    member += at == 0 ? "" : ", ";
    AppendJsonString(member, PercentEscapedPath(run.Filters[at]));
  }
  return member + "]";
}

std::string FoldersMember(const TJsonRun& run) {
  // Null means that folders were not asked for and leaves the member out; an empty vector still
  // gives an empty array.
  if (run.Folders == nullptr) {
    return "";
  }
  std::string member = ", \"folders\": [";
  const char* separator = "\n  ";
  for (const TLargeFolder& folder : *run.Folders) {
    member += separator;
    member += "{\"size\": ";
    member += std::to_string(run.OnDisk ? folder.Total.SpaceOnDisk : folder.Total.Size);
    member += ", \"files\": " + std::to_string(folder.Total.Files);
    member += std::string(", \"partial\": ") + (folder.Total.Partial ? "true" : "false");
    member += ", \"path\": ";
    AppendJsonString(member, PercentEscapedPath(folder.Path));
    member += '}';
    separator = ",\n  ";
  }
  return member + (run.Folders->empty() ? "]" : "\n]");
}

std::string Tail(const TJsonRun& run) {
  if (run.Compared == nullptr) {
    return FoldersMember(run) + FiltersMember(run);
  }
  std::string tail = ", \"growth\": " + std::to_string(run.Compared->Comparison.TotalGrowth);
  tail += ", \"gone\": [";
  const char* separator = "\n  ";
  for (const size_t at : run.Compared->Gone) {
    // Saved is dereferenced here, so it must be set whenever Compared is and has files in Gone.
    const TSavedFile& file = run.Saved->Files[at];
    tail += separator;
    tail += "{\"size\": " + std::to_string(file.Size) + ", \"modified\": ";
    AppendJsonString(tail, PercentEscapedPath(Trimmed(file.DateField)));
    tail += ", \"path\": ";
    AppendJsonString(tail, PercentEscapedPath(file.Path));
    tail += '}';
    separator = ",\n  ";
  }
  tail += run.Compared->Gone.empty() ? "]" : "\n]";
  return tail + FoldersMember(run) + FiltersMember(run);
}

void AppendFile(std::string& out, const TEntryKey& key) {
  out += "{\"size\": ";
  out += std::to_string(key.Size());
  out += ", \"mtime\": ";
  out += std::to_string(key.Mtime());
  out += ", \"mtime_utc\": ";
  AppendUtcTime(out, key.Mtime());
  out += ", \"path\": ";
  AppendJsonString(out, PercentEscapedPath(key.Path()));
  out += '}';
}

std::string Head(const TJsonRun& run) {
  std::string head = "{\"root\": ";
  AppendJsonString(head, PercentEscapedPath(run.Root));
  head += ", \"file_count\": " + std::to_string(run.FileCount);
  head += std::string(", \"on_disk\": ") + (run.OnDisk ? "true" : "false");
  head += std::string(", \"stopped\": ") + (run.Stopped ? "true" : "false");
  head += ", \"unread_folders\": " + std::to_string(run.UnreadFolders);
  head += ", \"files\": [";
  return head;
}

}  // namespace

std::string PercentEscapedPath(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = Utf8Length(bytes, at);
    // The percent sign is escaped too, so that decoding gives back the exact bytes: "50%" becomes
    // "50%25", and a lone byte FF becomes "%FF". Only one byte is skipped after a bad one, so a
    // valid sequence right behind it is kept.
    if (length == 0 || bytes[at] == '%') {
      AppendHexByte(out, '%', static_cast<unsigned char>(bytes[at]));
      ++at;
    } else {
      out += bytes.substr(at, length);
      at += length;
    }
  }
  return out;
}

int WriteJsonDocument(TTextOutput& output, const TFileList& list, const TJsonRun& run) {
  if (const int error = output.Write(Head(run)); error != 0) {
    return error;
  }
  std::string line;
  const char* separator = "\n  ";
  const auto& entries = list.Entries();
  for (size_t at = entries.size(); at-- > 0;) {
    line = separator;
    AppendFile(line, entries[at]);
    if (run.Compared != nullptr) {
      // AppendFile has closed the object; its brace is taken off to let the change in and then put
      // back.
      line.pop_back();
      AppendChange(line, run.Compared->Comparison.Changes[at]);
      line += '}';
    }
    separator = ",\n  ";
    if (const int error = output.Write(line); error != 0) {
      return error;
    }
  }
  // Closes the array that Head left open, on a line of its own unless it is empty.
  return output.Write((list.Count() == 0 ? "]" : "\n]") + Tail(run) + "}\n");
}

}  // namespace quarrow
