#include "actions/CsvExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "actions/CsvSave.h"

namespace quarrow {

namespace {

constexpr std::string_view kHeader = "Size,\"Modified Date\",Name\r\n";
constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

enum class TTargetKind { New, File, Stream };

struct TTarget {
  std::string Path;
  TTargetKind Kind = TTargetKind::New;
  mode_t Mode = 0;
};

// The file a save replaces: the target of a symbolic link, as opening the name for writing would.
std::string ResolvedPath(const std::string& fileName) {
  struct stat info {};
  if (lstat(fileName.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
    return fileName;
  }
  char resolved[PATH_MAX];
  return realpath(fileName.c_str(), resolved) != nullptr ? std::string(resolved) : fileName;
}

// Checks the target before anything is written. An existing file keeps its permission bits, and
// one the user may not write is not replaced. A device or pipe is written to, never replaced.
int ExamineTarget(const std::string& fileName, TTarget& target) {
  target.Path = ResolvedPath(fileName);
  struct stat info {};
  if (stat(target.Path.c_str(), &info) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (S_ISDIR(info.st_mode)) {
    return EISDIR;
  }
  if (faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) {
    return errno;
  }
  target.Kind = S_ISREG(info.st_mode) ? TTargetKind::File : TTargetKind::Stream;
  target.Mode = info.st_mode & 07777;
  return 0;
}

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
                   const TTarget& target) {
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
  return rename(temporary.c_str(), target.Path.c_str()) == 0 ? 0 : errno;
}

int ReplaceFile(const TFileList& list, const TTarget& target, TWriteCall writeCall) {
  TTextOutput output(writeCall);
  std::string temporary;
  if (const int error = CreateTemporary(output, FolderOf(target.Path), temporary); error != 0) {
    return error;
  }
  const int error = WriteAndRename(output, list, temporary, target);
  if (error != 0) {
    unlink(temporary.c_str());
  }
  return error;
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

int SaveCsvFileThrough(const TFileList& list, const std::string& fileName, TWriteCall writeCall) {
  TTarget target;
  if (const int error = ExamineTarget(fileName, target); error != 0) {
    return error;
  }
  return target.Kind == TTargetKind::Stream ? WriteStream(list, target.Path, writeCall)
                                            : ReplaceFile(list, target, writeCall);
}

int SaveCsvFile(const TFileList& list, const std::string& fileName) {
  return SaveCsvFileThrough(list, fileName, &::write);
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
