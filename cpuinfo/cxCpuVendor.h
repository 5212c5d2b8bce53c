#pragma once
// Vendor and signature of a processor: the maker, from the vendor string of command 0,
// through the vendor table; and the type, family, model, stepping and brand
// index decoded from the signature of command 1.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cpuinfo/cxCpuid.h"

namespace cx {

// The 1-based row of the vendor table. Hygon builds AMD's design, Zhaoxin Centaur's.
enum class CpuVendor : uint8_t {
  Unknown = 1, Intel = 2, Amd = 3, Cyrix = 4, Idt = 5, NexGen = 6, Umc = 7, Rise = 8, Transmeta = 9,
  Hygon = 10, Zhaoxin = 11
};

// Vendors whose processors follow the rules of another one's design: Hygon's are AMD's,
// Zhaoxin's Centaur's (Idt). Every other vendor is its own.
CpuVendor DesignVendor(CpuVendor vendor);

// Which vendor-specific feature rows apply.
enum class FeatureSetVendor : uint8_t { Common = 0, Intel = 1, Amd = 2, Cyrix = 3 };

// Which way the caches are found.
enum class CacheDetectMethod : uint8_t { StandardCpuid = 0, ExtendedCpuid = 1, CombinedCpuid = 2 };

enum class SignatureField : uint8_t { ProcessorType = 0, Family = 1, Model = 2, Stepping = 3, Brand = 4 };

struct VendorRecord {
  std::string_view signature;  // the 12 characters of command 0: EBX, EDX, ECX
  std::string_view prefix;     // put in front of generated names; ends in a blank
  std::string_view name;       // the company
  FeatureSetVendor featureSet;
  CacheDetectMethod cacheDetect;
};

// The vendor table, row 1 first; row 1 is where every unrecognised vendor lands.
std::span<const VendorRecord> VendorTable();
const VendorRecord& VendorRow(CpuVendor vendor);

// The vendor whose signature equals `vendorString` exactly (case counts), else Unknown.
CpuVendor VendorFromString(std::string_view vendorString);

// The vendor type of a processor (command 0, read anew).
CpuVendor DetectVendor(const CpuContextRef& context, uint32_t processor);

class IProcessorVendor : public ICxObject {
 public:
  static constexpr Guid kIid{0xBDF60067, 0x73A7, 0x4EF6, {0xA9, 0x5F, 0x41, 0x00, 0x5D, 0x92, 0x1E, 0x54}};
  virtual std::string Signature() const = 0;
  virtual std::string Name() const = 0;
  virtual FeatureSetVendor FeatureSet() const = 0;
  virtual CacheDetectMethod CacheDetect() const = 0;
  virtual CpuVendor VendorType() const = 0;
};

class TProcessorVendor final : public Implements<IProcessorVendor> {
 public:
  TProcessorVendor(const CpuContextRef& context, uint32_t processor);
  std::string Signature() const override { return std::string(VendorRow(vendor_).signature); }
  std::string Name() const override { return std::string(VendorRow(vendor_).name); }
  FeatureSetVendor FeatureSet() const override { return VendorRow(vendor_).featureSet; }
  CacheDetectMethod CacheDetect() const override { return VendorRow(vendor_).cacheDetect; }
  CpuVendor VendorType() const override { return vendor_; }

 private:
  CpuVendor vendor_;
};

// A field of a raw signature value. The family takes the extended family bits when the
// base family is 15; the model takes the extended model bits, as the high digit, when
// the base family is 6 or 15 (the makers' rule, which the system also follows), and
// on Centaur's design (Idt, Zhaoxin) when it is 7 as well.
uint32_t DecodeSignatureField(uint32_t raw, SignatureField field, CpuVendor vendor = CpuVendor::Unknown);
bool SignatureFieldExtended(uint32_t raw, SignatureField field, CpuVendor vendor = CpuVendor::Unknown);

class ICpuSignatureInformation : public ICxObject {
 public:
  static constexpr Guid kIid{0x89610B21, 0xD70A, 0x4548, {0xBB, 0x7D, 0x19, 0xB6, 0x78, 0x49, 0xFD, 0x2B}};
  virtual Ref<ICpuNumber> Value() const = 0;
  virtual Ref<ICpuBoolean> Extended() const = 0;
};

class TCpuSignatureInformation final : public Implements<ICpuSignatureInformation> {
 public:
  TCpuSignatureInformation(uint32_t raw, SignatureField field, CpuVendor vendor = CpuVendor::Unknown)
      : raw_(raw), field_(field), vendor_(vendor) {}
  Ref<ICpuNumber> Value() const override { return MakeCpuNumber(DecodeSignatureField(raw_, field_, vendor_)); }
  Ref<ICpuBoolean> Extended() const override {
    return MakeCpuBoolean(SignatureFieldExtended(raw_, field_, vendor_));
  }

 private:
  uint32_t raw_;
  SignatureField field_;
  CpuVendor vendor_;
};

class IProcessorSignature : public ICxObject {
 public:
  static constexpr Guid kIid{0x89644EBE, 0xDFB3, 0x4BEE, {0x9C, 0xBD, 0x8F, 0x7F, 0x7F, 0x73, 0xF6, 0x82}};
  virtual Ref<ICpuSignatureInformation> ProcessorType() const = 0;
  virtual Ref<ICpuSignatureInformation> Family() const = 0;
  virtual Ref<ICpuSignatureInformation> Model() const = 0;
  virtual Ref<ICpuSignatureInformation> Stepping() const = 0;
  virtual Ref<ICpuSignatureInformation> Brand() const = 0;
  virtual std::string GenericName() const = 0;  // "x86 Family %d Model %d Stepping %d"
  virtual Ref<ICpuNumber> Signature() const = 0;  // EAX of command 1
};

class TProcessorSignature final : public Implements<IProcessorSignature> {
 public:
  TProcessorSignature(CpuContextRef context, uint32_t processor);
  Ref<ICpuSignatureInformation> ProcessorType() const override { return Field(SignatureField::ProcessorType); }
  Ref<ICpuSignatureInformation> Family() const override { return Field(SignatureField::Family); }
  Ref<ICpuSignatureInformation> Model() const override { return Field(SignatureField::Model); }
  Ref<ICpuSignatureInformation> Stepping() const override { return Field(SignatureField::Stepping); }
  Ref<ICpuSignatureInformation> Brand() const override;
  std::string GenericName() const override;
  Ref<ICpuNumber> Signature() const override { return MakeCpuNumber(command1_.EAX); }

 private:
  Ref<ICpuSignatureInformation> Field(SignatureField field) const;

  CpuContextRef context_;
  uint32_t processor_;
  CpuidRegisters command1_;
  CpuVendor vendor_;
};

// Family, model and stepping of a processor as the signature decodes them (one read of
// command 1), for the rules that key on them.
struct CpuFamilyModelStepping {
  uint32_t family = 0;
  uint32_t model = 0;
  uint32_t stepping = 0;
};
CpuFamilyModelStepping ReadFamilyModelStepping(const CpuContextRef& context, uint32_t processor);

// The generic description of a decoded family, model and stepping.
std::string GenericCpuName(uint32_t family, uint32_t model, uint32_t stepping);

}  // namespace cx
