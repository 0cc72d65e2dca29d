#pragma once

namespace quarrow {

// Processor time used so far by every thread of this process, in seconds.
double ProcessCpuSeconds();

}  // namespace quarrow
