#include "actions/CsvExport.h"

#include <cerrno>
#include <random>

#include "actions/CsvSave.h"
#include "platform/SaveTarget.h"

namespace quarrow {

namespace {

constexpr std::string_view kHeader = "Size,\"Modified Date\",Name\r\n";
constexpr int kNameAttempts = 100;

int CreateTemporary(TTextOutput& output, const std::string& folder, std::string& name) {
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> pick(0, 35);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = folder + ".quarrow-";
    for (int i = 0; i < 8; ++i) {
      const int c = pick(random);
      name += static_cast<char>(c < 10 ? '0' + c : 'a' + c - 10);
    }
    name += ".tmp";
    if (const int error = output.Create(name); error != EEXIST) {
      return error;
    }
  }
  return EEXIST;
}

int WriteList(TTextOutput& output, const TFileList& list) {
  if (const int error = output.Write(kHeader); error != 0) {
    return error;
  }
  std::string line;
  for (auto key = list.Entries().rbegin(); key != list.Entries().rend(); ++key) {
    line = CsvLine(*key);
    line += "\r\n";
    if (const int error = output.Write(line); error != 0) {
      return error;
    }
  }
  return 0;
}

int WriteStream(const TFileList& list, const std::string& path, TWriteCall writeCall) {
  TTextOutput output(writeCall);
  if (const int error = output.Open(path); error != 0) {
    return error;
  }
  if (const int error = WriteList(output, list); error != 0) {
    return error;
  }
  return output.Close();
}

int WriteAndRename(TTextOutput& output, const TFileList& list, const std::string& temporary,
                   const TSaveTarget& target) {
  if (target.Kind == TTargetKind::File) {
    if (const int error = output.SetMode(target.Mode); error != 0) {
      return error;
    }
  }
  if (const int error = WriteList(output, list); error != 0) {
    return error;
  }
  if (const int error = output.Sync(); error != 0) {
    return error;
  }
  if (const int error = output.Close(); error != 0) {
    return error;
  }
  return ReplaceWithFile(temporary, target.Path);
}

int ReplaceFile(const TFileList& list, const TSaveTarget& target, TWriteCall writeCall) {
  TTextOutput output(writeCall);
  std::string temporary;
  if (const int error = CreateTemporary(output, FolderPartOf(target.Path), temporary); error != 0) {
    return error;
  }
  const int error = WriteAndRename(output, list, temporary, target);
  if (error != 0) {
    RemoveFile(temporary);
  }
  return error;
}

}  // namespace

std::string CsvLine(const TEntryKey& key) {
  std::string line = key.SizeField();
  line += ",\"";
  line += key.DateField();
  line += "\",\"";
  for (const char c : key.Path()) {
    if (c == '"') {
      line += '"';
    }
    line += c;
  }
  line += '"';
  return line;
}

int SaveCsvFileThrough(const TFileList& list, const std::string& fileName, TWriteCall writeCall) {
  // An existing file keeps its permission bits, and one the user may not write is not replaced.
  TSaveTarget target;
  if (const int error = ExamineSaveTarget(fileName, target); error != 0) {
    return error;
  }
  return target.Kind == TTargetKind::Stream ? WriteStream(list, target.Path, writeCall)
                                            : ReplaceFile(list, target, writeCall);
}

int SaveCsvFile(const TFileList& list, const std::string& fileName) {
  return SaveCsvFileThrough(list, fileName, &WriteBytes);
}

std::string SaveErrorText(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return "Invalid filename";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return "File access denied";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    default:
      return "I/O error " + std::to_string(error);
  }
}

}  // namespace quarrow
