// Every row of every feature table against the bit the makers' manuals give it, and
// every bit the manuals define against a row; then each row's availability against its
// own bit of its own register.
//
// The table below is written from the manuals, not from the library's tables:
//  - Intel 64 and IA-32 Architectures Software Developer's Manual, Vol. 2A, CPUID:
//    leaf 1 ECX/EDX, leaf 7 sub-leaves 0 and 1, 0x80000001 and 0x80000007;
//  - AMD64 Architecture Programmer's Manual, Vol. 3, Appendix E (CPUID): Fn0000_0001,
//    Fn0000_0007, Fn8000_0001 ECX/EDX, Fn8000_0007 EDX.
// The first 48 rows of the shared table keep the library's original mnemonics (PSN,
// SBF, IA-64, TPP, STC, MP, MMX+ ...); the vendor-only bits carry their maker.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "CpuFixture.h"
#include "cpuinfo/cxCpuFeatures.h"
#include "cpuinfo/uInfoPages.h"

namespace cx {
namespace {

using test::CpuFixture;
using FS = FeatureSetVendor;
using FT = FeatureSetType;

// "bit:MNEMONIC" words; a word "amd:" or "cyrix:" before a group marks the bits after
// it, up to the next marker or "all:", as that maker's only.
struct ManualSet {
  FT set;
  const char* bits;
};

const ManualSet kManual[] = {
    {FT::Standard,
     "0:FPU 1:VME 2:DE 3:PSE 4:TSC 5:MSR 6:PAE 7:MCE 8:CX8 9:APIC 11:SEP 12:MTRR 13:PGE 14:MCA 15:CMOV "
     "16:PAT 17:PSE36 18:PSN 19:CLFSH 21:DTES 22:ACPI 23:MMX 24:FXSR 25:SSE 26:SSE2 27:SS 28:HTT 29:TM "
     "30:IA-64 31:SBF"},
    {FT::StandardEx,
     "0:SSE3 1:PCLMULQDQ 2:DTES64 3:MONITOR 4:DS-CPL 5:VMX 6:SMX 7:EST 8:TM2 9:SSSE3 10:CID 11:SDBG "
     "12:FMA 13:CX16 14:XTPR 15:PDCM 17:PCID 18:DCA 19:SSE4.1 20:SSE4.2 21:X2APIC 22:MOVBE 23:POPCNT "
     "24:TSC-DEADLINE 25:AES 26:XSAVE 27:OSXSAVE 28:AVX 29:F16C 30:RDRAND 31:HYPERVISOR"},
    // 0x80000001 EDX: the bits that repeat command 1 (AMD), and the ones both makers
    // define (SYSCALL, NX, 1 GB pages, RDTSCP, long mode).
    {FT::Extended,
     "0:FPU 1:VME 2:DE 3:PSE 4:TSC 5:MSR 6:PAE 7:MCE 8:CX8 9:APIC 11:SYSCALL 12:MTRR 13:PGE 14:MCA "
     "15:CMOV 16:PAT 19:CLFSH 20:NX 23:MMX 24:FXSR 26:PAGE1GB 27:RDTSCP 29:LM "
     "amd: 19:MP 20:NX 22:MMX+ 25:FFXSR 29:LM 30:3DNOW+ 31:3DNOW "
     "cyrix: 20:NX 24:MMX+ 29:LM"},
    // 0x80000007 EDX: Intel defines bit 8 only.
    {FT::Power,
     "8:INVARIANT_TSC "
     "amd: 0:TS 1:FID 2:VID 3:TPP 4:TM 5:STC 6:100MHZSTEPS 7:HWPSTATE 9:CPB 10:EFFFREQRO 11:PFI 12:PPR "
     "13:CONNECTEDSTANDBY 14:RAPL"},
    {FT::StructuredEbx,
     "0:FSGSBASE 1:TSC_ADJUST 2:SGX 3:BMI1 4:HLE 5:AVX2 6:FDP_EXCPTN_ONLY 7:SMEP 8:BMI2 9:ERMS 10:INVPCID "
     "11:RTM 12:RDT-M 13:ZERO_FCS_FDS 14:MPX 15:RDT-A 16:AVX512F 17:AVX512DQ 18:RDSEED 19:ADX 20:SMAP "
     "21:AVX512IFMA 23:CLFLUSHOPT 24:CLWB 25:PT 26:AVX512PF 27:AVX512ER 28:AVX512CD 29:SHA 30:AVX512BW "
     "31:AVX512VL"},
    // Bits 17..21 hold a number (MAWAU), not a flag.
    {FT::StructuredEcx,
     "0:PREFETCHWT1 1:AVX512VBMI 2:UMIP 3:PKU 4:OSPKE 5:WAITPKG 6:AVX512VBMI2 7:CET-SS 8:GFNI 9:VAES "
     "10:VPCLMULQDQ 11:AVX512VNNI 12:AVX512BITALG 13:TME 14:AVX512VPOPCNTDQ 16:LA57 22:RDPID 23:KL "
     "24:BUS_LOCK_DETECT 25:CLDEMOTE 27:MOVDIRI 28:MOVDIR64B 29:ENQCMD 30:SGX_LC 31:PKS"},
    {FT::StructuredEdx,
     "1:SGX-KEYS 2:AVX512_4VNNIW 3:AVX512_4FMAPS 4:FSRM 5:UINTR 8:AVX512VP2INTERSECT 9:SRBDS_CTRL "
     "10:MD_CLEAR 11:RTM_ALWAYS_ABORT 13:RTM_FORCE_ABORT 14:SERIALIZE 15:HYBRID 16:TSXLDTRK 18:PCONFIG "
     "19:ARCH_LBR 20:CET-IBT 22:AMX-BF16 23:AVX512FP16 24:AMX-TILE 25:AMX-INT8 26:IBRS_IBPB 27:STIBP "
     "28:L1D_FLUSH 29:ARCH_CAPABILITIES 30:CORE_CAPABILITIES 31:SSBD"},
    {FT::Structured1Eax,
     "0:SHA512 1:SM3 2:SM4 3:RAO-INT 4:AVX-VNNI 5:AVX512BF16 6:LASS 7:CMPCCXADD 8:ARCH_PERFMON_EXT "
     "10:FZLRM 11:FSRS 12:FSRC 17:FRED 18:LKGS 19:WRMSRNS 21:AMX-FP16 22:HRESET 23:AVX-IFMA 26:LAM "
     "27:MSRLIST 30:INVD_DISABLE_POST_BIOS_DONE"},
    {FT::ExtendedEx,
     "0:LAHF 1:CMPLEGACY 2:SVM 3:EXTAPIC 4:CR8LEGACY 5:ABM 6:SSE4A 7:MISALIGNSSE 8:3DNOWPREFETCH 9:OSVW "
     "10:IBS 11:XOP 12:SKINIT 13:WDT 15:LWP 16:FMA4 17:TCE 19:NODEID_MSR 21:TBM 22:TOPOEXT "
     "23:PERFCTR_CORE 24:PERFCTR_NB 26:BPEXT 27:PTSC 28:PERFCTR_LLC 29:MONITORX 30:ADMSKEXTN"},
};

// The layout a maker's processors get: bit -> mnemonic, the maker's own bits over the
// bits of all.
std::map<int, std::string> ManualLayout(const ManualSet& m, FS vendor) {
  std::map<int, std::string> all, own;
  std::istringstream words(m.bits);
  std::string word;
  FS group = FS::Common;
  while (words >> word) {
    if (word == "amd:") group = FS::Amd;
    else if (word == "cyrix:") group = FS::Cyrix;
    else if (word == "all:") group = FS::Common;
    else {
      const auto colon = word.find(':');
      const int bit = std::stoi(word.substr(0, colon));
      std::string mnemonic = word.substr(colon + 1);
      if (group == FS::Common) all[bit] = mnemonic;
      else if (group == vendor) own[bit] = mnemonic;
    }
  }
  for (auto& [bit, mnemonic] : own) all[bit] = mnemonic;
  return all;
}

TEST(CpuFeatureBitsTest, EveryRowIsTheManualsBitAndEveryDefinedBitHasARow) {
  for (const ManualSet& m : kManual) {
    for (FS vendor : {FS::Common, FS::Intel, FS::Amd, FS::Cyrix}) {
      SCOPED_TRACE(FeatureSetName(m.set) + " for vendor value " + std::to_string(static_cast<int>(vendor)));
      const std::map<int, std::string> expected = ManualLayout(m, vendor);
      TFeatureSetDefinition definition(m.set, vendor);
      std::map<int, std::string> actual;
      for (uint8_t bit = 0; bit < 32; ++bit)
        if (uint8_t row = definition.RowAt(bit); row != kUndefinedFeature)
          actual[bit] = std::string(FeatureTable(m.set)[row].mnemonic);
      EXPECT_EQ(actual, expected);
      EXPECT_EQ(definition.Count(), expected.size());
    }
  }
  // No table holds a row that no layout above shows.
  for (const ManualSet& m : kManual) {
    for (const FeatureRecord& row : FeatureTable(m.set)) {
      if ((row.sets & SetBit(m.set)) == 0) continue;
      const FS vendor = row.vendor == FS::Common ? FS::Intel : row.vendor;
      EXPECT_EQ(ManualLayout(m, vendor)[row.bit], row.mnemonic) << FeatureSetName(m.set) << " bit " << int{row.bit};
    }
  }
}

// Each listed feature reads its own bit of its own register and no other: a processor
// with only that bit set shows it Yes and every other row of the page No.
TEST(CpuFeatureBitsTest, EachRowReadsItsOwnBit) {
  const struct {
    const char* vendor;
    FS featureSet;
  } makers[] = {{"GenuineIntel", FS::Intel}, {"AuthenticAMD", FS::Amd}};
  for (const auto& maker : makers) {
    for (const ManualSet& m : kManual) {
      const uint32_t command = FeatureSetCommand(m.set), subLeaf = FeatureSetSubLeaf(m.set);
      const uint8_t reg = FeatureSetRegister(m.set);
      for (const auto& [bit, mnemonic] : ManualLayout(m, maker.featureSet)) {
        SCOPED_TRACE(std::string(maker.vendor) + " " + FeatureSetName(m.set) + " " + mnemonic);
        CpuFixture f;
        f.Vendor(maker.vendor, 7).MaxExtended(0x80000008);
        uint32_t regs[4] = {};
        regs[reg] = 1u << bit;
        if (command == 7) {
          f.map->Set(0, 7, 0, {1, 0, 0, 0});  // sub-leaf 1 exists
          if (subLeaf == 0) regs[0] = 1;
        }
        f.map->Set(0, command, subLeaf, {regs[0], regs[1], regs[2], regs[3]});
        auto rows = InfoPageRows(TcxCpu(f.context), 40 + static_cast<int>(m.set));
        ASSERT_TRUE(rows);
        ASSERT_EQ((*rows)[0].value, "Yes");
        int yes = 0;
        for (size_t i = 2; i < rows->size(); ++i) {
          if ((*rows)[i].value == "Yes") {
            ++yes;
            EXPECT_EQ((*rows)[i].property, mnemonic);
          }
        }
        EXPECT_EQ(yes, 1);
        TCpuFeatureSet set(f.context, 0, m.set);
        EXPECT_TRUE(set.FeatureByBit(static_cast<uint8_t>(bit))->Available()->Value());
      }
    }
  }
}

}  // namespace
}  // namespace cx
