#pragma once

#include <string>

namespace quarrow {

// Whether the CSV can be saved as `fileName`, as far as that can be known before the walk: the
// name, the target and the folder that is to take the new file. 0, or the errno that the save
// would fail with. The save itself may still fail, and says so then.
int CsvTargetError(const std::string& fileName);

}  // namespace quarrow
