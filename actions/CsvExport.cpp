#include "actions/CsvExport.h"

#include <cerrno>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "actions/CsvSave.h"
#include "engine/ReportText.h"
#include "engine/ShownPath.h"
#include "platform/RemovalOnSignal.h"
#include "platform/SaveTarget.h"

namespace quarrow {

namespace {

// The byte order mark tells a spreadsheet the text is UTF-8: without it, it takes the file for
// the system's 8-bit code page.
constexpr std::string_view kHeader = "\xEF\xBB\xBFSize,\"Modified Date\",Name\r\n";
constexpr int kNameAttempts = 100;

int FirstError(int first, int second) {
  return first != 0 ? first : second;
}

std::string TemporaryName(const std::string& folder) {
  static std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> pick(0, 35);
  std::string name = folder + ".quarrow-";
  for (int i = 0; i < 8; ++i) {
    const int c = pick(random);
    name += static_cast<char>(c < 10 ? '0' + c : 'a' + c - 10);
  }
  return name + ".tmp";
}

// Names a fresh temporary file in `folder` through `make` (which gives EEXIST for a name taken),
// and arms its removal on a signal.
template <typename TMake>
int NameTemporary(const std::string& folder, std::string& name, TRemovalOnSignal& removal,
                  TMake make) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = TemporaryName(folder);
    const int error = make(name);
    if (error == 0) {
      removal.Arm(name);
    }
    if (error != EEXIST) {
      return error;
    }
  }
  return EEXIST;
}

int WriteStream(const TFileList& list, const std::string& path, TWriteCall writeCall,
                TPipeReader pipeReader) {
  TTextOutput output(writeCall);
  if (const int error = output.Open(path, pipeReader == TPipeReader::Await); error != 0) {
    return error;
  }
  if (const int error = WriteCsvTo(output, list); error != 0) {
    return error;
  }
  return output.Close();
}

int WriteContent(TTextOutput& output, const TFileList& list, const TSaveTarget& target) {
  if (target.Kind == TTargetKind::File) {
    // Before the mode: a change of owner clears the set-user and set-group bits.
    output.SetOwner(target.Owner, target.Group);
    if (const int error = output.SetMode(target.Mode); error != 0) {
      return error;
    }
  }
  if (const int error = WriteCsvTo(output, list); error != 0) {
    return error;
  }
  return output.Sync();
}

int RenameOver(const std::string& temporary, const TSaveTarget& target) {
  const int error = ReplaceWithFile(temporary, target);
  if (error != 0) {
    RemoveFile(temporary);
  }
  return error;
}

// The content goes to a file without a name, which gets one only once it is complete.
int ReplaceThroughUnnamed(TTextOutput& output, const TFileList& list, const TSaveTarget& target,
                          const std::string& folder) {
  if (const int error = WriteContent(output, list, target); error != 0) {
    return error;
  }
  TRemovalOnSignal removal;
  std::string temporary;
  if (const int error = NameTemporary(folder, temporary, removal,
                                      [&](const std::string& name) { return output.LinkAs(name); });
      error != 0) {
    return error;
  }
  const int error = RenameOver(temporary, target);
  return FirstError(error, output.Close());
}

// Where the filesystem has no files without a name: a named temporary file, removed on a failure
// and on a signal.
int ReplaceThroughNamed(TTextOutput& output, const TFileList& list, const TSaveTarget& target,
                        const std::string& folder) {
  TRemovalOnSignal removal;
  std::string temporary;
  if (const int error = NameTemporary(folder, temporary, removal,
                                      [&](const std::string& name) { return output.Create(name); });
      error != 0) {
    return error;
  }
  int error = WriteContent(output, list, target);
  error = FirstError(error, output.Close());
  if (error != 0) {
    RemoveFile(temporary);
    return error;
  }
  return RenameOver(temporary, target);
}

int ReplaceFile(const TFileList& list, const TSaveTarget& target, TWriteCall writeCall) {
  const std::string folder = FolderPartOf(target.Path);
  TTextOutput output(writeCall);
  const int error = output.CreateUnnamed(folder.empty() ? "." : folder);
  if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL) {
    return ReplaceThroughNamed(output, list, target, folder);
  }
  return error != 0 ? error : ReplaceThroughUnnamed(output, list, target, folder);
}

// The field in double quotes, any '"' in it doubled: the locale's date pattern may hold one too.
void AppendQuoted(std::string& line, std::string_view field) {
  line += '"';
  for (const char c : field) {
    if (c == '"') {
      line += '"';
    }
    line += c;
  }
  line += '"';
}

}  // namespace

std::string CsvLine(const TEntryKey& key) {
  std::string line = key.SizeField();
  line += ',';
  AppendQuoted(line, key.DateField());
  line += ',';
  AppendQuoted(line, key.Path());
  return line;
}

int WriteCsvTo(TTextOutput& output, const TFileList& list) {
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

int SaveCsvFileThrough(const TFileList& list, const std::string& fileName, TWriteCall writeCall,
                       TPipeReader pipeReader) {
  // An existing file keeps its permission bits, and one the user may not write is not replaced. A
  // device or pipe is written to, never replaced.
  TSaveTarget target;
  if (const int error = ExamineSaveTarget(fileName, target); error != 0) {
    return error;
  }
  return target.Kind == TTargetKind::Stream ? WriteStream(list, target.Path, writeCall, pipeReader)
                                            : ReplaceFile(list, target, writeCall);
}

int SaveCsvFile(const TFileList& list, const std::string& fileName, TPipeReader pipeReader) {
  return SaveCsvFileThrough(list, fileName, &WriteBytes, pipeReader);
}

std::string SaveErrorText(int error, const std::string& fileName) {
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
      break;
  }
  std::string text;
  if (!fileName.empty()) {
    AppendShownPath(text, fileName);
    text += ": ";
  }
  return text + std::error_code(error, std::generic_category()).message();
}

}  // namespace quarrow
