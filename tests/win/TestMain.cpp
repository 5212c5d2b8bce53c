// The Windows tests' entry: the live sources installed as the programs install them, so
// that whatever reaches the process-wide load meter or the library instance reads this
// machine.
#include <gtest/gtest.h>

#include "cpuinfo/cxCpu40.h"
#include "cpuinfo/cxCpuLive.h"
#include "sampling/uPerfLibLive.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  SetLoadMeterPlatform(DefaultPerfPlatform());
  cx::SetCxCpuContextMaker(cx::MakeLiveCpuContext);
  return RUN_ALL_TESTS();
}
