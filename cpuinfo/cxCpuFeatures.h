#pragma once
// Feature sets: the named bits of CPUID registers. The first four sets (commands 1 and
// 0x80000001 EDX, 0x80000007 EDX) share one constant table whose rows say which sets each
// belongs to and whether it applies to every processor or only to AMD-like, Cyrix-like or
// Intel processors; its first 48 rows are the original ones, the rows after them name the
// rest of command 1 ECX and of 0x80000001 EDX. Each later set (command 7 sub-leaves 0 and
// 1, 0x80000001 ECX) has a constant table of its own.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cpuinfo/cxCpuVendor.h"

namespace cx {

// The sets (None exists nowhere). 1..4 are the original four; 5..9 follow them in the
// window's list and in the tree.
enum class FeatureSetType : uint8_t {
  None = 0,
  Standard = 1,        // command 1 EDX
  StandardEx = 2,      // command 1 ECX
  Extended = 3,        // 0x80000001 EDX
  Power = 4,           // 0x80000007 EDX
  StructuredEbx = 5,   // command 7 sub-leaf 0 EBX
  StructuredEcx = 6,   // command 7 sub-leaf 0 ECX
  StructuredEdx = 7,   // command 7 sub-leaf 0 EDX
  Structured1Eax = 8,  // command 7 sub-leaf 1 EAX
  ExtendedEx = 9,      // 0x80000001 ECX
};
constexpr FeatureSetType kLastFeatureSet = FeatureSetType::ExtendedEx;

constexpr uint16_t SetBit(FeatureSetType t) { return static_cast<uint16_t>(1u << static_cast<uint8_t>(t)); }

struct FeatureRecord {
  uint8_t bit;               // bit of the set's register, 0..31
  std::string_view mnemonic; // upper case; the key of look-ups by name
  uint16_t description;      // text id (cxCpuTexts.inc)
  FeatureSetVendor vendor;   // Common, or Intel / Amd / Cyrix: only for that FeatureSet
  uint16_t sets;             // bit k: belongs to FeatureSetType k
};

// The table of the first four sets.
std::span<const FeatureRecord> FeatureTable();
// The table a set's rows come from: the shared one for sets 1..4, the set's own for the
// later ones, empty for None and unknown types.
std::span<const FeatureRecord> FeatureTable(FeatureSetType type);

constexpr uint8_t kUndefinedFeature = 255;

// The command and register of a set: 1 ECX for StandardEx, 0x80000001 EDX for Extended,
// 0x80000007 EDX for Power, 7 (sub-leaf 0) EBX / ECX / EDX, 7 sub-leaf 1 EAX,
// 0x80000001 ECX for the later sets, 1 EDX for every other set type.
uint32_t FeatureSetCommand(FeatureSetType type);
uint32_t FeatureSetSubLeaf(FeatureSetType type);
// 0 EAX, 1 EBX, 2 ECX, 3 EDX.
uint8_t FeatureSetRegister(FeatureSetType type);
// The register of a set on a processor, as its features' Available reads it: bit k is
// the bit of the feature at bit k. Zero when the set's command is not available, and for
// Structured1Eax when command 7 has no sub-leaf 1. One read for a whole page of features.
uint32_t ReadFeatureSetRegister(const CpuContextRef& context, uint32_t processor, FeatureSetType type);
// The display name of a set ("Standard Features", ...); empty for None.
std::string FeatureSetName(FeatureSetType type);

// The rows that apply to a set on a processor of a given FeatureSet value, laid out over
// the 32 bits: the common rows first, then the vendor's rows replace them.
class TFeatureSetDefinition {
 public:
  TFeatureSetDefinition(FeatureSetType type, FeatureSetVendor vendor);
  // Row number at a bit, or kUndefinedFeature.
  uint8_t RowAt(uint8_t bit) const { return bit < 32 ? slots_[bit] : kUndefinedFeature; }
  uint32_t Count() const { return count_; }
  // First bit whose row has this mnemonic (exact), or kUndefinedFeature.
  uint8_t BitOf(std::string_view mnemonic) const;

 private:
  std::span<const FeatureRecord> table_;
  std::array<uint8_t, 32> slots_;
  uint32_t count_ = 0;
};

class ICpuFeature : public ICxObject {
 public:
  static constexpr Guid kIid{0xE9839DDC, 0xFD8D, 0x4D79, {0xBF, 0x89, 0xC8, 0x5F, 0xE5, 0xF5, 0x4E, 0xB2}};
  virtual uint8_t Bit() const = 0;
  virtual std::string Mnemonic() const = 0;
  virtual std::string Description() const = 0;
  virtual Ref<ICpuBoolean> Available() const = 0;
};

// `row` is a row of FeatureTable(type).
class TCpuFeature final : public Implements<ICpuFeature> {
 public:
  TCpuFeature(CpuContextRef context, uint32_t processor, uint8_t row, FeatureSetType type)
      : context_(std::move(context)), processor_(processor), row_(row), type_(type) {}
  uint8_t Bit() const override;
  std::string Mnemonic() const override;
  std::string Description() const override;
  Ref<ICpuBoolean> Available() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
  uint8_t row_;
  FeatureSetType type_;
};

// A bit that no row defines.
class TUnknownFeature final : public Implements<ICpuFeature> {
 public:
  uint8_t Bit() const override { return kUndefinedFeature; }
  std::string Mnemonic() const override { return "RES"; }
  std::string Description() const override;
  Ref<ICpuBoolean> Available() const override { return MakeCpuBoolean(false); }
};

class ICpuFeatureSet : public ICxObject {
 public:
  static constexpr Guid kIid{0xBE12A2FD, 0xF96D, 0x4754, {0xBE, 0x17, 0x90, 0xE0, 0x64, 0x0E, 0x24, 0xAD}};
  virtual Ref<ICpuBoolean> Available() const = 0;
  virtual Ref<ICpuNumber> Count() const = 0;
  virtual Ref<ICpuFeature> FeatureByBit(uint8_t bit) const = 0;  // above 31: the unknown feature
  virtual Ref<ICpuFeature> FeatureByName(const std::string& mnemonic) const = 0;
};

class TCpuFeatureSet final : public Implements<ICpuFeatureSet> {
 public:
  TCpuFeatureSet(CpuContextRef context, uint32_t processor, FeatureSetType type);
  Ref<ICpuBoolean> Available() const override;
  Ref<ICpuNumber> Count() const override;
  Ref<ICpuFeature> FeatureByBit(uint8_t bit) const override;
  Ref<ICpuFeature> FeatureByName(const std::string& mnemonic) const override;

 private:
  uint8_t BitOfName(const std::string& upperName) const;

  CpuContextRef context_;
  uint32_t processor_;
  FeatureSetType type_;
  FeatureSetVendor vendor_;
  TFeatureSetDefinition definition_;
};

class IProcessorFeatures : public ICxObject {
 public:
  static constexpr Guid kIid{0x9984FB6A, 0x0598, 0x4535, {0xA5, 0xDB, 0x0B, 0x3E, 0x07, 0xC3, 0xF1, 0x79}};
  virtual Ref<ICpuFeatureSet> Standard() const = 0;
  virtual Ref<ICpuFeatureSet> StandardEx() const = 0;
  virtual Ref<ICpuFeatureSet> Extended() const = 0;
  virtual Ref<ICpuFeatureSet> Power() const = 0;
  // Any set by type, the later ones included.
  virtual Ref<ICpuFeatureSet> Set(FeatureSetType type) const = 0;
  // From the set that the first row with this mnemonic belongs to (the lowest of them):
  // the shared table is searched first, then the later sets' tables in set order.
  virtual Ref<ICpuFeature> FeatureByName(const std::string& mnemonic) const = 0;
};

class TProcessorFeatures final : public Implements<IProcessorFeatures> {
 public:
  TProcessorFeatures(CpuContextRef context, uint32_t processor)
      : context_(std::move(context)), processor_(processor) {}
  Ref<ICpuFeatureSet> Standard() const override { return Set(FeatureSetType::Standard); }
  Ref<ICpuFeatureSet> StandardEx() const override { return Set(FeatureSetType::StandardEx); }
  Ref<ICpuFeatureSet> Extended() const override { return Set(FeatureSetType::Extended); }
  Ref<ICpuFeatureSet> Power() const override { return Set(FeatureSetType::Power); }
  Ref<ICpuFeatureSet> Set(FeatureSetType type) const override {
    return std::make_shared<TCpuFeatureSet>(context_, processor_, type);
  }
  Ref<ICpuFeature> FeatureByName(const std::string& mnemonic) const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
};

// Whether a standard feature bit is set on a processor (command 1 EDX), as the serial,
// count and name rules ask: false when command 1 is not available.
bool StandardFeatureAvailable(const CpuContextRef& context, uint32_t processor, uint8_t bit);

}  // namespace cx
