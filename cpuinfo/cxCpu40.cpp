#include "cpuinfo/cxCpu40.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace cx {
namespace {

std::unique_ptr<TcxCpu>& Instance() {
  static std::unique_ptr<TcxCpu> instance;
  return instance;
}

CxCpuContextMaker& Maker() {
  static CxCpuContextMaker maker;
  return maker;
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
  return std::make_shared<TProcessorUsage>(context_, processor_);
}
Ref<IProcessorVendor> TProcessorInformation::Vendor() const {
  return std::make_shared<TProcessorVendor>(context_, processor_);
}

void SetCxCpuContextMaker(CxCpuContextMaker make) { Maker() = std::move(make); }

TcxCpu& cxCpu() {
  auto& instance = Instance();
  if (!instance) {
    if (!Maker()) throw std::logic_error("cxCpu: no context maker installed");
    instance = std::make_unique<TcxCpu>(Maker()(Level2CacheSize));
  }
  return *instance;
}

void ReleaseCxCpu() { Instance().reset(); }

}  // namespace cx
