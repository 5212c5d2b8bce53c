// The measurement thread's priority elsewhere: an ordinary process may not raise it, and
// a measurement of 200 ms or more is barely disturbed by the scheduler, so it stays.
#include "cpuinfo/cxCpuSpeed.h"

namespace cx {

void RaiseMeasurementPriority() {}

}  // namespace cx
