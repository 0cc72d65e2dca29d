#include "actions/CsvExport.h"
