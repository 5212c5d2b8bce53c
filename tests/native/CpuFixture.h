#pragma once
// A small fixture processor for the CPU identification tests: a register map, a fixed
// system (processor count, affinity) and fixed timers behind one library context.

#include <cstring>
#include <memory>
#include <string>

#include "cpuinfo/cxCpuRegisterMap.h"
#include "cpuinfo/cxCpuSource.h"

namespace cx::test {

struct CpuFixture {
  explicit CpuFixture(uint32_t processors = 1, bool canSetAffinity = true)
      : map(std::make_shared<TCpuRegisterMap>()),
        system(std::make_shared<TFixedCpuSystem>(processors, canSetAffinity)),
        timers(std::make_shared<TFixedCpuTimers>()),
        mutableContext(std::make_shared<TCpuContext>(map, timers, system)),
        context(mutableContext) {
    map->RecordCalls(true);
  }

  // Four characters of `text` from `at` as a register, low byte first.
  static uint32_t Chars(const std::string& text, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && at + i < text.size(); ++i)
      v |= static_cast<uint32_t>(static_cast<unsigned char>(text[at + i])) << (8 * i);
    return v;
  }

  // Command 0: the highest standard command and the 12-character vendor string.
  CpuFixture& Vendor(const std::string& vendor, uint32_t maxStandard = 1, uint32_t p = 0) {
    map->Set(p, 0, {maxStandard, Chars(vendor, 0), Chars(vendor, 8), Chars(vendor, 4)});
    return *this;
  }
  CpuFixture& Leaf(uint32_t command, CpuidRegisters r, uint32_t p = 0) {
    map->Set(p, command, r);
    return *this;
  }
  CpuFixture& Signature(uint32_t eax, uint32_t ebx = 0, uint32_t p = 0) {
    return Leaf(1, {eax, ebx, 0, 0}, p);
  }
  CpuFixture& MaxExtended(uint32_t max, uint32_t p = 0) { return Leaf(0x80000000, {max, 0, 0, 0}, p); }
  // The brand string in commands base..base+n-1, 16 characters each.
  CpuFixture& BrandString(const std::string& text, uint32_t first = 0x80000002, int commands = 3,
                          uint32_t p = 0) {
    std::string padded = text;
    padded.resize(static_cast<size_t>(commands) * 16, '\0');
    for (int i = 0; i < commands; ++i) {
      size_t at = static_cast<size_t>(i) * 16;
      Leaf(first + static_cast<uint32_t>(i),
           {Chars(padded, at), Chars(padded, at + 4), Chars(padded, at + 8), Chars(padded, at + 12)}, p);
    }
    return *this;
  }
  CpuFixture& Level2(uint32_t bytes) {
    mutableContext->SetLevel2Size([bytes](const CpuContextRef&, uint32_t) { return bytes; });
    return *this;
  }

  std::shared_ptr<TCpuRegisterMap> map;
  std::shared_ptr<TFixedCpuSystem> system;
  std::shared_ptr<TFixedCpuTimers> timers;
  std::shared_ptr<TCpuContext> mutableContext;
  CpuContextRef context;
};

}  // namespace cx::test
