#include "cpuinfo/cxCpu40.h"

#include <memory>

namespace cx {
namespace {

std::unique_ptr<TcxCpu>& Instance() {
  static std::unique_ptr<TcxCpu> instance;
  return instance;
}

}  // namespace

Ref<IProcessorCache> TProcessorInformation::Cache() const {
  return std::make_shared<TProcessorCache>(context_, processor_);
}
Ref<IProcessorCpuid> TProcessorInformation::Cpuid() const {
  return std::make_shared<TProcessorCpuid>(context_, processor_);
}
Ref<IProcessorErrata> TProcessorInformation::Errata() const {
  return std::make_shared<TProcessorErrata>(context_, processor_);
}
Ref<IProcessorFeatures> TProcessorInformation::Features() const {
  return std::make_shared<TProcessorFeatures>(context_, processor_);
}
Ref<IProcessorName> TProcessorInformation::Name() const {
  return std::make_shared<TProcessorName>(context_, processor_);
}
Ref<IProcessorSerial> TProcessorInformation::Serial() const {
  return std::make_shared<TProcessorSerial>(context_, processor_);
}
Ref<IProcessorSignature> TProcessorInformation::Signature() const {
  return std::make_shared<TProcessorSignature>(context_, processor_);
}
Ref<IProcessorSpeedInformation> TProcessorInformation::Speed() const {
  return std::make_shared<TProcessorSpeedInformation>(context_, processor_);
}
Ref<IProcessorUsage> TProcessorInformation::Usage() const {
  return std::make_shared<TProcessorUsage>(processor_);
}
Ref<IProcessorVendor> TProcessorInformation::Vendor() const {
  return std::make_shared<TProcessorVendor>(context_, processor_);
}

TcxCpu& cxCpu() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TcxCpu>(MakeLiveCpuContext(Level2CacheSize));
  return *instance;
}

void ReleaseCxCpu() { Instance().reset(); }

}  // namespace cx
