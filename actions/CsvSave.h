#pragma once

#include <string>

#include "actions/CsvExport.h"
#include "engine/FileList.h"
#include "platform/TextOutput.h"

namespace quarrow {

// SaveCsvFile with the bytes written through `writeCall`, so that a test can make the device fill.
int SaveCsvFileThrough(const TFileList& list, const std::string& fileName, TWriteCall writeCall,
                       TPipeReader pipeReader = TPipeReader::Require);

}  // namespace quarrow
