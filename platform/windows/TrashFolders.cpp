#include "platform/TrashFolders.h"

namespace quarrow {

std::vector<TFileIdentity> OwnTrashFolders(const std::string&) {
  return {};
}

}  // namespace quarrow
