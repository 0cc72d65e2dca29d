/*
 * Reports no trash folders on Windows, whatever argument it is given.
 */
#include "platform/TrashFolders.h"

namespace quarrow {

std::vector<TTrashPlace> OwnTrashFolders(const std::string&) {
  return {};
}

}  // namespace quarrow
