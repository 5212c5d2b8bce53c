#include "cpuinfo/cxCpuVendor.h"

namespace cx {
namespace {

using FS = FeatureSetVendor;
using CD = CacheDetectMethod;

// Transmeta takes the Amd feature rows and the extended cache detection; the Centaur
// string is the Idt type with the prefix "Via ". Hygon (AMD's design) takes AMD's rows,
// Zhaoxin (Centaur's design) Centaur's.
constexpr VendorRecord kVendors[] = {
    {"BadCpuVendor", "Unknown ", "Unknown Vendor", FS::Common, CD::StandardCpuid},
    {"GenuineIntel", "Intel ", "Intel Corporation", FS::Intel, CD::StandardCpuid},
    {"AuthenticAMD", "AMD ", "Advanced Micro Devices", FS::Amd, CD::ExtendedCpuid},
    {"CyrixInstead", "Cyrix ", "Via Technologies Inc", FS::Cyrix, CD::CombinedCpuid},
    {"CentaurHauls", "Via ", "Via Technologies Inc", FS::Common, CD::ExtendedCpuid},
    {"NexGenDriven", "NexGen ", "NexGen Inc", FS::Common, CD::StandardCpuid},
    {"UMC UMC UMC ", "UMC ", "United Microelectronics Corp", FS::Common, CD::StandardCpuid},
    {"RiseRiseRise", "Rise ", "Rise Technology", FS::Common, CD::StandardCpuid},
    {"GenuineTMx86", "Transmeta ", "Transmeta", FS::Amd, CD::ExtendedCpuid},
    {"HygonGenuine", "Hygon ", "Hygon Information Technology", FS::Amd, CD::ExtendedCpuid},
    {"  Shanghai  ", "Zhaoxin ", "Shanghai Zhaoxin Semiconductor", FS::Common, CD::ExtendedCpuid},
};
static_assert(std::size(kVendors) == static_cast<size_t>(CpuVendor::Zhaoxin));

}  // namespace

std::span<const VendorRecord> VendorTable() { return kVendors; }

CpuVendor DesignVendor(CpuVendor vendor) {
  switch (vendor) {
    case CpuVendor::Hygon: return CpuVendor::Amd;
    case CpuVendor::Zhaoxin: return CpuVendor::Idt;
    default: return vendor;
  }
}

const VendorRecord& VendorRow(CpuVendor vendor) {
  auto row = static_cast<size_t>(vendor);
  if (row < 1 || row > std::size(kVendors)) row = 1;
  return kVendors[row - 1];
}

CpuVendor VendorFromString(std::string_view vendorString) {
  for (size_t i = 0; i < std::size(kVendors); ++i)
    if (kVendors[i].signature == vendorString) return static_cast<CpuVendor>(i + 1);
  return CpuVendor::Unknown;
}

CpuVendor DetectVendor(const CpuContextRef& context, uint32_t processor) {
  CpuidRegisters r = ReadCpuid(context, processor, 0);
  return VendorFromString(FormatCpuChars(r.EBX) + FormatCpuChars(r.EDX) + FormatCpuChars(r.ECX));
}

TProcessorVendor::TProcessorVendor(const CpuContextRef& context, uint32_t processor)
    : vendor_(DetectVendor(context, processor)) {}

namespace {

uint32_t BaseFamily(uint32_t raw) { return (raw >> 8) & 0xF; }

}  // namespace

bool SignatureFieldExtended(uint32_t raw, SignatureField field, CpuVendor vendor) {
  switch (field) {
    case SignatureField::Family: return BaseFamily(raw) == 15;
    case SignatureField::Model:
      return BaseFamily(raw) == 6 || BaseFamily(raw) == 15 ||
             (BaseFamily(raw) == 7 && DesignVendor(vendor) == CpuVendor::Idt);
    default: return false;
  }
}

uint32_t DecodeSignatureField(uint32_t raw, SignatureField field, CpuVendor vendor) {
  bool extended = SignatureFieldExtended(raw, field, vendor);
  switch (field) {
    case SignatureField::ProcessorType: return (raw >> 12) & 3;
    case SignatureField::Family: return BaseFamily(raw) + (extended ? (raw >> 20) & 0xFF : 0);
    case SignatureField::Model: return ((raw >> 4) & 0xF) + (extended ? ((raw >> 16) & 0xF) << 4 : 0);
    case SignatureField::Stepping: return raw & 0xF;
    case SignatureField::Brand: return raw;
  }
  return 0;
}

std::string GenericCpuName(uint32_t family, uint32_t model, uint32_t stepping) {
  return FillText(CpuText(IDS_CPU_GENERIC_NAME),
                     {std::to_string(family), std::to_string(model), std::to_string(stepping)});
}

TProcessorSignature::TProcessorSignature(CpuContextRef context, uint32_t processor)
    : context_(std::move(context)),
      processor_(processor),
      command1_(ReadCpuid(context_, processor, 1)),
      vendor_(DetectVendor(context_, processor)) {}

Ref<ICpuSignatureInformation> TProcessorSignature::Field(SignatureField field) const {
  return std::make_shared<TCpuSignatureInformation>(command1_.EAX, field, vendor_);
}

// Later AMD family-15 processors keep the brand id in command 0x80000001 when command
// 1 leaves it zero.
Ref<ICpuSignatureInformation> TProcessorSignature::Brand() const {
  uint32_t brand = command1_.EBX & 0xFF;
  uint32_t raw = command1_.EAX;
  if (DetectVendor(context_, processor_) == CpuVendor::Amd &&
      DecodeSignatureField(raw, SignatureField::Family) == 15 &&
      DecodeSignatureField(raw, SignatureField::Model) > 4 && command1_.EBX == 0)
    brand = ReadCpuid(context_, processor_, 0x80000001).EBX;
  return std::make_shared<TCpuSignatureInformation>(brand, SignatureField::Brand);
}

std::string TProcessorSignature::GenericName() const {
  uint32_t raw = command1_.EAX;
  return GenericCpuName(DecodeSignatureField(raw, SignatureField::Family),
                        DecodeSignatureField(raw, SignatureField::Model, vendor_),
                        DecodeSignatureField(raw, SignatureField::Stepping));
}

CpuFamilyModelStepping ReadFamilyModelStepping(const CpuContextRef& context, uint32_t processor) {
  uint32_t raw = ReadCpuid(context, processor, 1).EAX;
  return {DecodeSignatureField(raw, SignatureField::Family),
          DecodeSignatureField(raw, SignatureField::Model, DetectVendor(context, processor)),
          DecodeSignatureField(raw, SignatureField::Stepping)};
}

}  // namespace cx
