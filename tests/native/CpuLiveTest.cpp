// The live register source and system on this machine.
#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>

#include <fstream>
#include <string>

#include "cpuinfo/cxCpuLive.h"
#include "cpuinfo/cxCpuVendor.h"

namespace cx {
namespace {

// What the kernel says of the first processor, for comparison with live CPUID.
std::string ProcCpuinfo(const std::string& key) {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0 && line.find(':') != std::string::npos) {
      std::string v = line.substr(line.find(':') + 1);
      return v.substr(v.find_first_not_of(' '));
    }
  return {};
}

TEST(CpuLiveTest, SignatureAgreesWithTheKernel) {
  std::string vendor = ProcCpuinfo("vendor_id");
  if (vendor.empty()) GTEST_SKIP() << "no x86 /proc/cpuinfo";
  CpuContextRef context = MakeLiveCpuContext();
  EXPECT_EQ(TProcessorVendor(context, 0).Signature(),
            VendorFromString(vendor) == CpuVendor::Unknown ? "BadCpuVendor" : vendor);
  TProcessorSignature signature(context, 0);
  EXPECT_EQ(signature.Family()->Value()->AsString(), ProcCpuinfo("cpu family"));
  EXPECT_EQ(signature.Model()->Value()->AsString(), ProcCpuinfo("model\t"));
  EXPECT_EQ(signature.Stepping()->Value()->AsString(), ProcCpuinfo("stepping"));
}

// The whole previous set comes back after a pin, also processors beyond the mask.
TEST(CpuLiveTest, PinRestoresTheWholeAffinity) {
  CpuContextRef context = MakeLiveCpuContext();
  if (!context->MultiProcessor()) GTEST_SKIP() << "one processor";
  cpu_set_t before, during, after;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  uint32_t count = context->System().ProcessorCount();
  uint8_t last = static_cast<uint8_t>(count > 32 ? 31 : count - 1);
  if (!CPU_ISSET(last, &before)) GTEST_SKIP() << "processor " << int(last) << " not ours";
  {
    TCpuAffinity pin(*context, last);
    sched_getaffinity(0, sizeof during, &during);
    EXPECT_EQ(CPU_COUNT(&during), 1);
    EXPECT_TRUE(CPU_ISSET(last, &during));
  }
  sched_getaffinity(0, sizeof after, &after);
  EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

}  // namespace
}  // namespace cx

#endif  // __linux__
