#include "cli/CsvTarget.h"

#include <cerrno>

#include "platform/FolderAccess.h"
#include "platform/SaveTarget.h"

namespace quarrow {

int CsvTargetError(const std::string& fileName) {
  if (fileName.empty()) {
    return ENOENT;
  }
  TSaveTarget target;
  if (const int error = ExamineSaveTarget(fileName, target); error != 0) {
    return error;
  }
  // A file is saved beside its target and then takes its place; a device or pipe is written to.
  return target.Kind == TTargetKind::Stream ? 0 : FolderWriteError(FolderPartOf(target.Path));
}

}  // namespace quarrow
