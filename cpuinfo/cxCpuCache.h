#pragma once
// Cache detection: for one processor, whether each of six caches (level-1 code, data
// and unified, level 2, level 3, trace) is present, its size, line size and
// associativity.
//
// Two ways, chosen by the vendor's CacheDetectMethod:
//  - descriptor bytes looked up in a fixed table of the manual's cache descriptors
//    (StandardCpuid, CombinedCpuid): command 2 for Intel and for unknown vendors, the
//    extended leaves for the other vendors. Current Intel
//    processors name no cache there (command 2 says "see command 4"), so for Intel a
//    cache the table leaves without a size is taken from the deterministic cache
//    parameters of command 4 when that command exists;
//  - the fields of the extended leaves 0x80000005 and 0x80000006 (ExtendedCpuid: Amd,
//    Idt, Transmeta), level 3 included; an associativity coded 9 there is read from the
//    cache topology leaf 0x8000001D.
// One row, one meaning: where a deterministic leaf describes the cache (command 4 on
// Intel, 0x8000001D on Amd and Hygon), size, line and associativity are that leaf's,
// one instance of the cache, as the Instances row counts it; the descriptors and
// 0x80000005/6 (which on Amd give the whole package's level 3, or on a virtual machine
// the host's) only where it does not.
// Every object computes its answer in its constructor (executing CPUID then) and is
// immutable; nothing is kept between objects.

#include <cstdint>
#include <span>
#include <string>

#include "cpuinfo/cxCpuVendor.h"

namespace cx {

enum class CacheKind : uint8_t {
  Level1Code = 0, Level1Data = 1, Level1Unified = 2, Level2 = 3, Level3 = 4, Trace = 5
};

// One row of the descriptor table. Sizes in KB (thousands of micro-operations for the
// trace cache); `ways` is a plain count (0 none, 1 direct-mapped), as the manual gives
// it: its 6-, 12- and 24-way caches have no entry in the seven-entry table.
struct CacheDescriptorRecord {
  uint8_t descriptor;
  CacheKind kind;
  uint8_t ways;
  uint16_t sizeKb;
  uint16_t lineSize;
};

std::span<const CacheDescriptorRecord> CacheDescriptorTable();

// An associativity: none, direct-mapped, n ways or fully associative.
struct CacheWays {
  enum class Kind : uint8_t { None, Direct, Ways, Full, Unknown };
  Kind kind = Kind::None;
  uint32_t ways = 0;  // for Kind::Ways

  friend bool operator==(const CacheWays&, const CacheWays&) = default;
};

// The seven entries of the associativity table, by index: None, Direct, 2-, 4-, 8-,
// 16-Way, Full, with the encoded values 0, 1, 2, 4, 6, 8, 15.
CacheWays AssociativityTableEntry(uint8_t index);
// The level-2/3 field coding of 0x80000006 (0 none, 1 direct, 2, 3, 4 ways, 5 six,
// 6 eight, 8 sixteen, 10 thirty-two, 11 forty-eight, 12 sixty-four, 13 ninety-six,
// 14 one hundred twenty-eight ways, 15 full). 9 ("see 0x8000001D") and the reserved 7
// give Unknown; the caller resolves 9.
CacheWays DecodeExtendedAssociativity(uint32_t code);
// A level-1 field of 0x80000005, a plain count of ways: 0 none, 1 direct, 0xFF full.
CacheWays DecodeLevel1Associativity(uint32_t field);

class ICpuCacheDescriptors : public ICxObject {
 public:
  static constexpr Guid kIid{0xA582BF81, 0x9597, 0x43F9, {0x90, 0xEE, 0x35, 0x17, 0x3C, 0x84, 0x76, 0xAE}};
  virtual uint32_t Descriptor(uint8_t position) const = 0;  // position 1..16; else 0
  virtual Ref<ICpuBoolean> HasDescriptor(uint8_t value) const = 0;
};

// The 16 descriptor bytes of a processor for a cache kind: command 2 for Intel and
// unknown vendors (executed as often as its first result says), else 0x80000005 (kinds
// 0, 1, 2, 5) or 0x80000006 (kinds 3, 4). A register with bit 31 set contributes no bytes.
class TCpuCacheDescriptors final : public Implements<ICpuCacheDescriptors> {
 public:
  TCpuCacheDescriptors(const CpuContextRef& context, uint32_t processor, CacheKind kind);
  uint32_t Descriptor(uint8_t position) const override;
  Ref<ICpuBoolean> HasDescriptor(uint8_t value) const override;
  bool Has(uint8_t value) const;

 private:
  uint8_t cells_[16] = {};
};

class ICpuCacheAssociativity : public ICxObject {
 public:
  static constexpr Guid kIid{0x61F2FE7E, 0x95AC, 0x4EE5, {0x82, 0xCA, 0x1B, 0xD0, 0x37, 0x4E, 0xBE, 0x76}};
  // The encoded value: 0, 1, 2, 4, 6, 8 or 15 for the seven table entries, the
  // 0x80000006 code for the other ways it codes (3, 5, 10..14), and for a number of
  // ways that no code names (12, 24, ...) that number.
  virtual Ref<ICpuNumber> Value() const = 0;
  virtual std::string Name() const = 0;  // "None", "Direct", "12-Way", "Full", "Unknown"
};

class TCpuCacheAssociativity final : public Implements<ICpuCacheAssociativity> {
 public:
  explicit TCpuCacheAssociativity(uint8_t index) : ways_(AssociativityTableEntry(index)) {}
  explicit TCpuCacheAssociativity(CacheWays ways) : ways_(ways) {}
  Ref<ICpuNumber> Value() const override;
  std::string Name() const override;

 private:
  CacheWays ways_;
};

class ICpuCache : public ICxObject {
 public:
  static constexpr Guid kIid{0xD1AF660F, 0x7BD9, 0x4DBC, {0x92, 0x59, 0xDB, 0xC5, 0x6E, 0x50, 0x69, 0x12}};
  virtual Ref<ICpuCacheAssociativity> Associativity() const = 0;  // "None" when not available
  virtual Ref<ICpuBoolean> Available() const = 0;                 // Size is not 0
  virtual Ref<ICpuNumber> LineSize() const = 0;                   // bytes; 0 when not available
  virtual Ref<ICpuNumber> Size() const = 0;                       // bytes (trace: K-uops x 1024), at most 4 GB - 1
  virtual uint64_t Bytes() const = 0;                             // the size, exact; 0 when not available
  // Where the registers contradict themselves (a geometry whose product is no 64-bit
  // number): the raw fields the size came from, "ways x partitions x line x sets";
  // empty otherwise.
  virtual std::string RawSize() const = 0;
};

// What a cache object found.
struct CacheFacts {
  uint64_t size = 0;     // bytes; for an inconsistent geometry the largest 64-bit number
  uint32_t lineSize = 0;
  CacheWays ways;
  std::string rawSize;   // the fields, where they contradict themselves
};

// The shared accessors over the facts a constructor found.
class TCpuCacheBase : public Implements<ICpuCache> {
 public:
  Ref<ICpuCacheAssociativity> Associativity() const override;
  Ref<ICpuBoolean> Available() const override;
  Ref<ICpuNumber> LineSize() const override;
  Ref<ICpuNumber> Size() const override;
  uint64_t Bytes() const override { return facts_.size; }
  std::string RawSize() const override { return facts_.rawSize; }
  const CacheFacts& Facts() const { return facts_; }

 protected:
  CacheFacts facts_;
};

// Descriptor table lookup: the last matching sized row wins, and 0x40 never hides a
// cache that another descriptor names; for Intel, a kind that command 4 describes is
// command 4's, whatever a descriptor says.
class TCacheByDescriptor final : public TCpuCacheBase {
 public:
  TCacheByDescriptor(const CpuContextRef& context, uint32_t processor, CacheKind kind);

 private:
  Ref<TCpuCacheDescriptors> descriptors_;
};

// The fields of 0x80000005 / 0x80000006; on Amd and Hygon, a kind that 0x8000001D
// describes is 0x8000001D's.
class TCacheByExtendedCpuid final : public TCpuCacheBase {
 public:
  TCacheByExtendedCpuid(const CpuContextRef& context, uint32_t processor, CacheKind kind);

 private:
  Ref<TCpuid> registers_;
};

// The decoding rules over plain register values, for tests and for both classes.
// Descriptor lookup of one kind over the 16 cells (0 cells never match a row);
// `xeonMp` for family 15 model 6, where 0x49 is a level-3 cache.
CacheFacts CacheFromDescriptors(const uint8_t (&cells)[16], CacheKind kind, bool xeonMp = false);
// Command 4 sub-leaf registers: the cache they describe, and whether it is of `kind`.
bool Leaf4Matches(const CpuidRegisters& r, CacheKind kind);
CacheFacts CacheFromLeaf4(const CpuidRegisters& r);
// The extended fields of a kind (level-2 rules of the Idt C3 and of Amd family 6
// included; `family` and `model` as the signature decodes them).
CacheFacts CacheFromExtendedLeaves(const CpuidRegisters& leaf5, const CpuidRegisters& leaf6,
                                   CacheKind kind, CpuVendor vendor, uint32_t family,
                                   uint32_t model);

class ICpuSegmentedCache : public ICxObject {
 public:
  static constexpr Guid kIid{0x0B7B1571, 0xB49E, 0x4819, {0xBD, 0x4F, 0x0A, 0xC8, 0x58, 0xD6, 0xFA, 0x4A}};
  virtual Ref<ICpuCache> Code() const = 0;
  virtual Ref<ICpuCache> Data() const = 0;
  virtual Ref<ICpuCache> Unified() const = 0;
};

class IProcessorCache : public ICxObject {
 public:
  static constexpr Guid kIid{0x7E0E0625, 0x0F0B, 0x46EA, {0xA9, 0x33, 0x2F, 0xEA, 0xC4, 0x83, 0x8D, 0x91}};
  virtual Ref<ICpuSegmentedCache> Level1() const = 0;
  virtual Ref<ICpuCache> Level2() const = 0;
  virtual Ref<ICpuCache> Level3() const = 0;
  virtual Ref<ICpuCache> Trace() const = 0;
};

// A cache object of the kind's class for the processor.
Ref<ICpuCache> MakeCpuCache(const CpuContextRef& context, uint32_t processor, bool useExtended,
                            CacheKind kind);

class TCpuSegmentedCache final : public Implements<ICpuSegmentedCache> {
 public:
  TCpuSegmentedCache(CpuContextRef context, uint32_t processor, bool useExtendedCpuid)
      : context_(std::move(context)), processor_(processor), useExtended_(useExtendedCpuid) {}
  Ref<ICpuCache> Code() const override;
  Ref<ICpuCache> Data() const override;
  Ref<ICpuCache> Unified() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
  bool useExtended_;
};

class TProcessorCache final : public Implements<IProcessorCache> {
 public:
  TProcessorCache(CpuContextRef context, uint32_t processor);
  Ref<ICpuSegmentedCache> Level1() const override;
  Ref<ICpuCache> Level2() const override;
  Ref<ICpuCache> Level3() const override;
  Ref<ICpuCache> Trace() const override;

 private:
  CpuContextRef context_;
  uint32_t processor_;
  bool useExtended_;
};

// The level-2 size in bytes, as the name rules need it (installed into each context).
uint32_t Level2CacheSize(const CpuContextRef& context, uint32_t processor);

}  // namespace cx
