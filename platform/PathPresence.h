#pragma once

#include <string>

namespace quarrow {

// Whether `path` names nothing now: no entry has that name, or a folder on its way is gone. A link
// counts as the entry it is, whatever it points to; an entry that cannot be looked at is present.
bool NamesNothing(const std::string& path);

}  // namespace quarrow
