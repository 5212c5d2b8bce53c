#include "cpuinfo/cxCpuFeatures.h"

#include <cctype>

namespace cx {
namespace {

using V = FeatureSetVendor;
constexpr uint16_t S = SetBit(FeatureSetType::Standard);
constexpr uint16_t X = SetBit(FeatureSetType::StandardEx);
constexpr uint16_t E = SetBit(FeatureSetType::Extended);
constexpr uint16_t P = SetBit(FeatureSetType::Power);
constexpr uint16_t KB = SetBit(FeatureSetType::StructuredEbx);
constexpr uint16_t KC = SetBit(FeatureSetType::StructuredEcx);
constexpr uint16_t KD = SetBit(FeatureSetType::StructuredEdx);
constexpr uint16_t K1 = SetBit(FeatureSetType::Structured1Eax);
constexpr uint16_t XE = SetBit(FeatureSetType::ExtendedEx);

// Row numbers matter: a TCpuFeature names its row, and the first row of a mnemonic
// decides which set the processor-wide look-up by name searches.
constexpr FeatureRecord kFeatures[] = {
    {0, "FPU", IDS_CPU_FEATURE_0, V::Common, S | E},
    {0, "TS", IDS_CPU_FEATURE_1, V::Amd, P},
    {1, "VME", IDS_CPU_FEATURE_2, V::Common, S | E},
    {1, "FID", IDS_CPU_FEATURE_3, V::Amd, P},
    {2, "DE", IDS_CPU_FEATURE_4, V::Common, S | E},
    {2, "VID", IDS_CPU_FEATURE_5, V::Amd, P},
    {3, "PSE", IDS_CPU_FEATURE_6, V::Common, S | E},
    {3, "TPP", IDS_CPU_FEATURE_7, V::Amd, P},
    {4, "TSC", IDS_CPU_FEATURE_8, V::Common, S | E},
    {4, "TM", IDS_CPU_FEATURE_9, V::Amd, P},
    {5, "MSR", IDS_CPU_FEATURE_10, V::Common, S | E},
    {5, "STC", IDS_CPU_FEATURE_11, V::Amd, P},
    {6, "PAE", IDS_CPU_FEATURE_12, V::Common, S | E},
    {7, "MCE", IDS_CPU_FEATURE_13, V::Common, S | E},
    {7, "EST", IDS_CPU_FEATURE_14, V::Common, X},
    {8, "CX8", IDS_CPU_FEATURE_15, V::Common, S | E},
    {8, "TM2", IDS_CPU_FEATURE_16, V::Common, X},
    {9, "APIC", IDS_CPU_FEATURE_17, V::Common, S | E},
    {10, "CID", IDS_CPU_FEATURE_18, V::Common, X},
    {11, "SEP", IDS_CPU_FEATURE_19, V::Common, S},  // bit 11 of 0x80000001 EDX is SYSCALL
    {12, "MTRR", IDS_CPU_FEATURE_20, V::Common, S | E},
    {13, "PGE", IDS_CPU_FEATURE_21, V::Common, S | E},
    {14, "MCA", IDS_CPU_FEATURE_22, V::Common, S | E},
    {15, "CMOV", IDS_CPU_FEATURE_23, V::Common, S | E},
    {16, "PAT", IDS_CPU_FEATURE_24, V::Common, S | E},
    {17, "PSE36", IDS_CPU_FEATURE_25, V::Common, S},
    {18, "PSN", IDS_CPU_FEATURE_26, V::Common, S},
    {19, "CLFSH", IDS_CPU_FEATURE_27, V::Common, S | E},
    {19, "MP", IDS_CPU_FEATURE_28, V::Amd, E},
    {20, "NX", IDS_CPU_FEATURE_29, V::Amd, E},
    {20, "NX", IDS_CPU_FEATURE_30, V::Cyrix, E},
    {21, "DTES", IDS_CPU_FEATURE_31, V::Common, S},
    {22, "ACPI", IDS_CPU_FEATURE_32, V::Common, S},
    {22, "MMX+", IDS_CPU_FEATURE_33, V::Amd, E},
    {23, "MMX", IDS_CPU_FEATURE_34, V::Common, S | E},
    {24, "FXSR", IDS_CPU_FEATURE_35, V::Common, S | E},
    {24, "MMX+", IDS_CPU_FEATURE_36, V::Cyrix, E},
    {25, "SSE", IDS_CPU_FEATURE_37, V::Common, S},
    {26, "SSE2", IDS_CPU_FEATURE_38, V::Common, S},
    {27, "SS", IDS_CPU_FEATURE_39, V::Common, S},
    {28, "HTT", IDS_CPU_FEATURE_40, V::Common, S},
    {29, "TM", IDS_CPU_FEATURE_41, V::Common, S},
    {29, "LM", IDS_CPU_FEATURE_42, V::Amd, E},
    {29, "LM", IDS_CPU_FEATURE_43, V::Cyrix, E},
    {30, "IA-64", IDS_CPU_FEATURE_44, V::Common, S},
    {30, "3DNOW+", IDS_CPU_FEATURE_45, V::Amd, E},
    {31, "SBF", IDS_CPU_FEATURE_46, V::Common, S},
    {31, "3DNOW", IDS_CPU_FEATURE_47, V::Amd, E},
    // The rest of command 1 ECX, as both makers' manuals define it.
    {0, "SSE3", IDS_CPU_FEATURE_48, V::Common, X},
    {1, "PCLMULQDQ", IDS_CPU_FEATURE_49, V::Common, X},
    {2, "DTES64", IDS_CPU_FEATURE_50, V::Common, X},
    {3, "MONITOR", IDS_CPU_FEATURE_51, V::Common, X},
    {4, "DS-CPL", IDS_CPU_FEATURE_52, V::Common, X},
    {5, "VMX", IDS_CPU_FEATURE_53, V::Common, X},
    {6, "SMX", IDS_CPU_FEATURE_54, V::Common, X},
    {9, "SSSE3", IDS_CPU_FEATURE_55, V::Common, X},
    {11, "SDBG", IDS_CPU_FEATURE_56, V::Common, X},
    {12, "FMA", IDS_CPU_FEATURE_57, V::Common, X},
    {13, "CX16", IDS_CPU_FEATURE_58, V::Common, X},
    {14, "XTPR", IDS_CPU_FEATURE_59, V::Common, X},
    {15, "PDCM", IDS_CPU_FEATURE_60, V::Common, X},
    {17, "PCID", IDS_CPU_FEATURE_61, V::Common, X},
    {18, "DCA", IDS_CPU_FEATURE_62, V::Common, X},
    {19, "SSE4.1", IDS_CPU_FEATURE_63, V::Common, X},
    {20, "SSE4.2", IDS_CPU_FEATURE_64, V::Common, X},
    {21, "X2APIC", IDS_CPU_FEATURE_65, V::Common, X},
    {22, "MOVBE", IDS_CPU_FEATURE_66, V::Common, X},
    {23, "POPCNT", IDS_CPU_FEATURE_67, V::Common, X},
    {24, "TSC-DEADLINE", IDS_CPU_FEATURE_68, V::Common, X},
    {25, "AES", IDS_CPU_FEATURE_69, V::Common, X},
    {26, "XSAVE", IDS_CPU_FEATURE_70, V::Common, X},
    {27, "OSXSAVE", IDS_CPU_FEATURE_71, V::Common, X},
    {28, "AVX", IDS_CPU_FEATURE_72, V::Common, X},
    {29, "F16C", IDS_CPU_FEATURE_73, V::Common, X},
    {30, "RDRAND", IDS_CPU_FEATURE_74, V::Common, X},
    {31, "HYPERVISOR", IDS_CPU_FEATURE_75, V::Common, X},
    // 0x80000001 EDX as every maker of it defines it: bit 11 is SYSCALL/SYSRET there
    // (SEP is bit 11 of command 1 only); the other four mean the same on every maker's
    // processor (the Amd and Cyrix rows of bits 20 and 29 still replace theirs).
    {11, "SYSCALL", IDS_CPU_FEATURE_76, V::Common, E},
    {20, "NX", IDS_CPU_FEATURE_77, V::Common, E},
    {26, "PAGE1GB", IDS_CPU_FEATURE_78, V::Common, E},
    {27, "RDTSCP", IDS_CPU_FEATURE_79, V::Common, E},
    {29, "LM", IDS_CPU_FEATURE_80, V::Common, E},
    // AMD's 0x80000001 EDX bit 25, then the rest of 0x80000007 EDX (advanced power
    // management) as AMD's manual defines it; Intel defines bit 8 alike.
    {25, "FFXSR", IDS_CPU_FEATURE_81, V::Amd, E},
    {6, "100MHZSTEPS", IDS_CPU_FEATURE_82, V::Amd, P},
    {7, "HWPSTATE", IDS_CPU_FEATURE_83, V::Amd, P},
    {8, "INVARIANT_TSC", IDS_CPU_FEATURE_84, V::Common, P},
    {9, "CPB", IDS_CPU_FEATURE_85, V::Amd, P},
    {10, "EFFFREQRO", IDS_CPU_FEATURE_86, V::Amd, P},
    {11, "PFI", IDS_CPU_FEATURE_87, V::Amd, P},
    {12, "PPR", IDS_CPU_FEATURE_88, V::Amd, P},
    {13, "CONNECTEDSTANDBY", IDS_CPU_FEATURE_89, V::Amd, P},
    {14, "RAPL", IDS_CPU_FEATURE_90, V::Amd, P},
};
static_assert(std::size(kFeatures) == 91);
static_assert(std::size(kFeatures) < kUndefinedFeature);

// The later sets, one table each, every row Common.
constexpr FeatureRecord kStructuredEbx[] = {
    {0, "FSGSBASE", IDS_CPU_FEATURE_7EBX_0, V::Common, KB},
    {1, "TSC_ADJUST", IDS_CPU_FEATURE_7EBX_1, V::Common, KB},
    {2, "SGX", IDS_CPU_FEATURE_7EBX_2, V::Common, KB},
    {3, "BMI1", IDS_CPU_FEATURE_7EBX_3, V::Common, KB},
    {4, "HLE", IDS_CPU_FEATURE_7EBX_4, V::Common, KB},
    {5, "AVX2", IDS_CPU_FEATURE_7EBX_5, V::Common, KB},
    {6, "FDP_EXCPTN_ONLY", IDS_CPU_FEATURE_7EBX_6, V::Common, KB},
    {7, "SMEP", IDS_CPU_FEATURE_7EBX_7, V::Common, KB},
    {8, "BMI2", IDS_CPU_FEATURE_7EBX_8, V::Common, KB},
    {9, "ERMS", IDS_CPU_FEATURE_7EBX_9, V::Common, KB},
    {10, "INVPCID", IDS_CPU_FEATURE_7EBX_10, V::Common, KB},
    {11, "RTM", IDS_CPU_FEATURE_7EBX_11, V::Common, KB},
    {12, "RDT-M", IDS_CPU_FEATURE_7EBX_12, V::Common, KB},
    {13, "ZERO_FCS_FDS", IDS_CPU_FEATURE_7EBX_13, V::Common, KB},
    {14, "MPX", IDS_CPU_FEATURE_7EBX_14, V::Common, KB},
    {15, "RDT-A", IDS_CPU_FEATURE_7EBX_15, V::Common, KB},
    {16, "AVX512F", IDS_CPU_FEATURE_7EBX_16, V::Common, KB},
    {17, "AVX512DQ", IDS_CPU_FEATURE_7EBX_17, V::Common, KB},
    {18, "RDSEED", IDS_CPU_FEATURE_7EBX_18, V::Common, KB},
    {19, "ADX", IDS_CPU_FEATURE_7EBX_19, V::Common, KB},
    {20, "SMAP", IDS_CPU_FEATURE_7EBX_20, V::Common, KB},
    {21, "AVX512IFMA", IDS_CPU_FEATURE_7EBX_21, V::Common, KB},
    {23, "CLFLUSHOPT", IDS_CPU_FEATURE_7EBX_23, V::Common, KB},
    {24, "CLWB", IDS_CPU_FEATURE_7EBX_24, V::Common, KB},
    {25, "PT", IDS_CPU_FEATURE_7EBX_25, V::Common, KB},
    {26, "AVX512PF", IDS_CPU_FEATURE_7EBX_26, V::Common, KB},
    {27, "AVX512ER", IDS_CPU_FEATURE_7EBX_27, V::Common, KB},
    {28, "AVX512CD", IDS_CPU_FEATURE_7EBX_28, V::Common, KB},
    {29, "SHA", IDS_CPU_FEATURE_7EBX_29, V::Common, KB},
    {30, "AVX512BW", IDS_CPU_FEATURE_7EBX_30, V::Common, KB},
    {31, "AVX512VL", IDS_CPU_FEATURE_7EBX_31, V::Common, KB},
};
constexpr FeatureRecord kStructuredEcx[] = {
    {0, "PREFETCHWT1", IDS_CPU_FEATURE_7ECX_0, V::Common, KC},
    {1, "AVX512VBMI", IDS_CPU_FEATURE_7ECX_1, V::Common, KC},
    {2, "UMIP", IDS_CPU_FEATURE_7ECX_2, V::Common, KC},
    {3, "PKU", IDS_CPU_FEATURE_7ECX_3, V::Common, KC},
    {4, "OSPKE", IDS_CPU_FEATURE_7ECX_4, V::Common, KC},
    {5, "WAITPKG", IDS_CPU_FEATURE_7ECX_5, V::Common, KC},
    {6, "AVX512VBMI2", IDS_CPU_FEATURE_7ECX_6, V::Common, KC},
    {7, "CET-SS", IDS_CPU_FEATURE_7ECX_7, V::Common, KC},
    {8, "GFNI", IDS_CPU_FEATURE_7ECX_8, V::Common, KC},
    {9, "VAES", IDS_CPU_FEATURE_7ECX_9, V::Common, KC},
    {10, "VPCLMULQDQ", IDS_CPU_FEATURE_7ECX_10, V::Common, KC},
    {11, "AVX512VNNI", IDS_CPU_FEATURE_7ECX_11, V::Common, KC},
    {12, "AVX512BITALG", IDS_CPU_FEATURE_7ECX_12, V::Common, KC},
    {13, "TME", IDS_CPU_FEATURE_7ECX_13, V::Common, KC},
    {14, "AVX512VPOPCNTDQ", IDS_CPU_FEATURE_7ECX_14, V::Common, KC},
    {16, "LA57", IDS_CPU_FEATURE_7ECX_16, V::Common, KC},
    {22, "RDPID", IDS_CPU_FEATURE_7ECX_22, V::Common, KC},
    {23, "KL", IDS_CPU_FEATURE_7ECX_23, V::Common, KC},
    {24, "BUS_LOCK_DETECT", IDS_CPU_FEATURE_7ECX_24, V::Common, KC},
    {25, "CLDEMOTE", IDS_CPU_FEATURE_7ECX_25, V::Common, KC},
    {27, "MOVDIRI", IDS_CPU_FEATURE_7ECX_27, V::Common, KC},
    {28, "MOVDIR64B", IDS_CPU_FEATURE_7ECX_28, V::Common, KC},
    {29, "ENQCMD", IDS_CPU_FEATURE_7ECX_29, V::Common, KC},
    {30, "SGX_LC", IDS_CPU_FEATURE_7ECX_30, V::Common, KC},
    {31, "PKS", IDS_CPU_FEATURE_7ECX_31, V::Common, KC},
};
constexpr FeatureRecord kStructuredEdx[] = {
    {1, "SGX-KEYS", IDS_CPU_FEATURE_7EDX_1, V::Common, KD},
    {2, "AVX512_4VNNIW", IDS_CPU_FEATURE_7EDX_2, V::Common, KD},
    {3, "AVX512_4FMAPS", IDS_CPU_FEATURE_7EDX_3, V::Common, KD},
    {4, "FSRM", IDS_CPU_FEATURE_7EDX_4, V::Common, KD},
    {5, "UINTR", IDS_CPU_FEATURE_7EDX_5, V::Common, KD},
    {8, "AVX512VP2INTERSECT", IDS_CPU_FEATURE_7EDX_8, V::Common, KD},
    {9, "SRBDS_CTRL", IDS_CPU_FEATURE_7EDX_9, V::Common, KD},
    {10, "MD_CLEAR", IDS_CPU_FEATURE_7EDX_10, V::Common, KD},
    {11, "RTM_ALWAYS_ABORT", IDS_CPU_FEATURE_7EDX_11, V::Common, KD},
    {13, "RTM_FORCE_ABORT", IDS_CPU_FEATURE_7EDX_13, V::Common, KD},
    {14, "SERIALIZE", IDS_CPU_FEATURE_7EDX_14, V::Common, KD},
    {15, "HYBRID", IDS_CPU_FEATURE_7EDX_15, V::Common, KD},
    {16, "TSXLDTRK", IDS_CPU_FEATURE_7EDX_16, V::Common, KD},
    {18, "PCONFIG", IDS_CPU_FEATURE_7EDX_18, V::Common, KD},
    {19, "ARCH_LBR", IDS_CPU_FEATURE_7EDX_19, V::Common, KD},
    {20, "CET-IBT", IDS_CPU_FEATURE_7EDX_20, V::Common, KD},
    {22, "AMX-BF16", IDS_CPU_FEATURE_7EDX_22, V::Common, KD},
    {23, "AVX512FP16", IDS_CPU_FEATURE_7EDX_23, V::Common, KD},
    {24, "AMX-TILE", IDS_CPU_FEATURE_7EDX_24, V::Common, KD},
    {25, "AMX-INT8", IDS_CPU_FEATURE_7EDX_25, V::Common, KD},
    {26, "IBRS_IBPB", IDS_CPU_FEATURE_7EDX_26, V::Common, KD},
    {27, "STIBP", IDS_CPU_FEATURE_7EDX_27, V::Common, KD},
    {28, "L1D_FLUSH", IDS_CPU_FEATURE_7EDX_28, V::Common, KD},
    {29, "ARCH_CAPABILITIES", IDS_CPU_FEATURE_7EDX_29, V::Common, KD},
    {30, "CORE_CAPABILITIES", IDS_CPU_FEATURE_7EDX_30, V::Common, KD},
    {31, "SSBD", IDS_CPU_FEATURE_7EDX_31, V::Common, KD},
};
constexpr FeatureRecord kStructured1Eax[] = {
    {0, "SHA512", IDS_CPU_FEATURE_71EAX_0, V::Common, K1},
    {1, "SM3", IDS_CPU_FEATURE_71EAX_1, V::Common, K1},
    {2, "SM4", IDS_CPU_FEATURE_71EAX_2, V::Common, K1},
    {3, "RAO-INT", IDS_CPU_FEATURE_71EAX_3, V::Common, K1},
    {4, "AVX-VNNI", IDS_CPU_FEATURE_71EAX_4, V::Common, K1},
    {5, "AVX512BF16", IDS_CPU_FEATURE_71EAX_5, V::Common, K1},
    {6, "LASS", IDS_CPU_FEATURE_71EAX_6, V::Common, K1},
    {7, "CMPCCXADD", IDS_CPU_FEATURE_71EAX_7, V::Common, K1},
    {8, "ARCH_PERFMON_EXT", IDS_CPU_FEATURE_71EAX_8, V::Common, K1},
    {10, "FZLRM", IDS_CPU_FEATURE_71EAX_10, V::Common, K1},
    {11, "FSRS", IDS_CPU_FEATURE_71EAX_11, V::Common, K1},
    {12, "FSRC", IDS_CPU_FEATURE_71EAX_12, V::Common, K1},
    {17, "FRED", IDS_CPU_FEATURE_71EAX_17, V::Common, K1},
    {18, "LKGS", IDS_CPU_FEATURE_71EAX_18, V::Common, K1},
    {19, "WRMSRNS", IDS_CPU_FEATURE_71EAX_19, V::Common, K1},
    {21, "AMX-FP16", IDS_CPU_FEATURE_71EAX_21, V::Common, K1},
    {22, "HRESET", IDS_CPU_FEATURE_71EAX_22, V::Common, K1},
    {23, "AVX-IFMA", IDS_CPU_FEATURE_71EAX_23, V::Common, K1},
    {26, "LAM", IDS_CPU_FEATURE_71EAX_26, V::Common, K1},
    {27, "MSRLIST", IDS_CPU_FEATURE_71EAX_27, V::Common, K1},
    {30, "INVD_DISABLE_POST_BIOS_DONE", IDS_CPU_FEATURE_71EAX_30, V::Common, K1},
};
constexpr FeatureRecord kExtendedEx[] = {
    {0, "LAHF", IDS_CPU_FEATURE_81ECX_0, V::Common, XE},
    {1, "CMPLEGACY", IDS_CPU_FEATURE_81ECX_1, V::Common, XE},
    {2, "SVM", IDS_CPU_FEATURE_81ECX_2, V::Common, XE},
    {3, "EXTAPIC", IDS_CPU_FEATURE_81ECX_3, V::Common, XE},
    {4, "CR8LEGACY", IDS_CPU_FEATURE_81ECX_4, V::Common, XE},
    {5, "ABM", IDS_CPU_FEATURE_81ECX_5, V::Common, XE},
    {6, "SSE4A", IDS_CPU_FEATURE_81ECX_6, V::Common, XE},
    {7, "MISALIGNSSE", IDS_CPU_FEATURE_81ECX_7, V::Common, XE},
    {8, "3DNOWPREFETCH", IDS_CPU_FEATURE_81ECX_8, V::Common, XE},
    {9, "OSVW", IDS_CPU_FEATURE_81ECX_9, V::Common, XE},
    {10, "IBS", IDS_CPU_FEATURE_81ECX_10, V::Common, XE},
    {11, "XOP", IDS_CPU_FEATURE_81ECX_11, V::Common, XE},
    {12, "SKINIT", IDS_CPU_FEATURE_81ECX_12, V::Common, XE},
    {13, "WDT", IDS_CPU_FEATURE_81ECX_13, V::Common, XE},
    {15, "LWP", IDS_CPU_FEATURE_81ECX_15, V::Common, XE},
    {16, "FMA4", IDS_CPU_FEATURE_81ECX_16, V::Common, XE},
    {17, "TCE", IDS_CPU_FEATURE_81ECX_17, V::Common, XE},
    {19, "NODEID_MSR", IDS_CPU_FEATURE_81ECX_19, V::Common, XE},
    {21, "TBM", IDS_CPU_FEATURE_81ECX_21, V::Common, XE},
    {22, "TOPOEXT", IDS_CPU_FEATURE_81ECX_22, V::Common, XE},
    {23, "PERFCTR_CORE", IDS_CPU_FEATURE_81ECX_23, V::Common, XE},
    {24, "PERFCTR_NB", IDS_CPU_FEATURE_81ECX_24, V::Common, XE},
    {26, "BPEXT", IDS_CPU_FEATURE_81ECX_26, V::Common, XE},
    {27, "PTSC", IDS_CPU_FEATURE_81ECX_27, V::Common, XE},
    {28, "PERFCTR_LLC", IDS_CPU_FEATURE_81ECX_28, V::Common, XE},
    {29, "MONITORX", IDS_CPU_FEATURE_81ECX_29, V::Common, XE},
    {30, "ADMSKEXTN", IDS_CPU_FEATURE_81ECX_30, V::Common, XE},
};

bool InSet(const FeatureRecord& row, FeatureSetType type) {
  auto t = static_cast<uint8_t>(type);
  return t < 16 && ((row.sets >> t) & 1u) != 0;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One row per set: where its bits are read, its name, its rows. A set exists when the
// processor's range reaches its command and, for a sub-leaf above 0, when command 7
// names that sub-leaf (EAX of sub-leaf 0 is the highest one).
struct SetRecord {
  FeatureSetType type;
  uint32_t command;
  uint32_t subLeaf;
  uint8_t reg;  // 0 EAX, 1 EBX, 2 ECX, 3 EDX
  uint16_t name;
  std::span<const FeatureRecord> table;
};

constexpr uint8_t kEax = 0, kEbx = 1, kEcx = 2, kEdx = 3;
constexpr SetRecord kSets[] = {
    {FeatureSetType::Standard, 1, 0, kEdx, IDS_CPU_SET_STANDARD, kFeatures},
    {FeatureSetType::StandardEx, 1, 0, kEcx, IDS_CPU_SET_STANDARDEX, kFeatures},
    {FeatureSetType::Extended, 0x80000001, 0, kEdx, IDS_CPU_SET_EXTENDED, kFeatures},
    {FeatureSetType::Power, 0x80000007, 0, kEdx, IDS_CPU_SET_POWER, kFeatures},
    {FeatureSetType::StructuredEbx, 7, 0, kEbx, IDS_CPU_SET_STRUCTURED_EBX, kStructuredEbx},
    {FeatureSetType::StructuredEcx, 7, 0, kEcx, IDS_CPU_SET_STRUCTURED_ECX, kStructuredEcx},
    {FeatureSetType::StructuredEdx, 7, 0, kEdx, IDS_CPU_SET_STRUCTURED_EDX, kStructuredEdx},
    {FeatureSetType::Structured1Eax, 7, 1, kEax, IDS_CPU_SET_STRUCTURED1_EAX, kStructured1Eax},
    {FeatureSetType::ExtendedEx, 0x80000001, 0, kEcx, IDS_CPU_SET_EXTENDEDEX, kExtendedEx},
};
static_assert(std::size(kSets) == static_cast<size_t>(kLastFeatureSet));

// The row of a set type; None and unknown types have none.
const SetRecord* SetOf(FeatureSetType type) {
  for (const SetRecord& set : kSets)
    if (set.type == type) return &set;
  return nullptr;
}

// Where a type without a row would read: command 1 EDX.
constexpr SetRecord kNoSet{FeatureSetType::None, 1, 0, kEdx, 0, {}};

const SetRecord& SourceOf(FeatureSetType type) {
  const SetRecord* set = SetOf(type);
  return set ? *set : kNoSet;
}

uint32_t RegisterOf(const CpuidRegisters& r, uint8_t reg) {
  switch (reg) {
    case kEax: return r.EAX;
    case kEbx: return r.EBX;
    case kEcx: return r.ECX;
    default: return r.EDX;
  }
}

bool SetExists(const CpuContextRef& context, uint32_t processor, FeatureSetType type) {
  const SetRecord* set = SetOf(type);
  if (!set) return false;
  TCpuAffinity pin(*context, processor);
  const CpuidRange range = set->command >= 0x80000000 ? CpuidRange::Extended : CpuidRange::Standard;
  if (HighestCommand(*context, processor, range) < set->command) return false;
  return set->subLeaf == 0 || context->Registers().Execute(processor, set->command, 0, 1).EAX >= set->subLeaf;
}

}  // namespace

std::span<const FeatureRecord> FeatureTable() { return kFeatures; }

std::span<const FeatureRecord> FeatureTable(FeatureSetType type) { return SourceOf(type).table; }

uint32_t ReadFeatureSetRegister(const CpuContextRef& context, uint32_t processor, FeatureSetType type) {
  const SetRecord& source = SourceOf(type);
  TCpuid cpuid(context, processor, source.command, 1, source.subLeaf);
  if (!cpuid.Available()->Value()) return 0;
  if (source.subLeaf != 0 && !SetExists(context, processor, type)) return 0;
  return RegisterOf(cpuid.Registers(), source.reg);
}

uint32_t FeatureSetCommand(FeatureSetType type) { return SourceOf(type).command; }
uint32_t FeatureSetSubLeaf(FeatureSetType type) { return SourceOf(type).subLeaf; }
uint8_t FeatureSetRegister(FeatureSetType type) { return SourceOf(type).reg; }

std::string FeatureSetName(FeatureSetType type) {
  const SetRecord* set = SetOf(type);
  return set ? CpuText(set->name) : std::string();
}

TFeatureSetDefinition::TFeatureSetDefinition(FeatureSetType type, FeatureSetVendor vendor)
    : table_(FeatureTable(type)) {
  slots_.fill(kUndefinedFeature);
  auto place = [&](FeatureSetVendor wanted) {
    for (uint8_t row = 0; row < table_.size(); ++row)
      if (table_[row].vendor == wanted && InSet(table_[row], type)) slots_[table_[row].bit] = row;
  };
  place(FeatureSetVendor::Common);
  if (vendor != FeatureSetVendor::Common) place(vendor);
  for (uint8_t slot : slots_)
    if (slot != kUndefinedFeature) ++count_;
}

uint8_t TFeatureSetDefinition::BitOf(std::string_view mnemonic) const {
  for (uint8_t bit = 0; bit < 32; ++bit)
    if (slots_[bit] != kUndefinedFeature && table_[slots_[bit]].mnemonic == mnemonic) return bit;
  return kUndefinedFeature;
}

uint8_t TCpuFeature::Bit() const { return FeatureTable(type_)[row_].bit; }
std::string TCpuFeature::Mnemonic() const { return std::string(FeatureTable(type_)[row_].mnemonic); }
std::string TCpuFeature::Description() const { return CpuText(FeatureTable(type_)[row_].description); }

Ref<ICpuBoolean> TCpuFeature::Available() const {
  const uint32_t bits = ReadFeatureSetRegister(context_, processor_, type_);
  return MakeCpuBoolean(((bits >> FeatureTable(type_)[row_].bit) & 1u) != 0);
}

std::string TUnknownFeature::Description() const { return CpuText(IDS_CPU_FEATURE_RESERVED); }

TCpuFeatureSet::TCpuFeatureSet(CpuContextRef context, uint32_t processor, FeatureSetType type)
    : context_(std::move(context)),
      processor_(processor),
      type_(type),
      vendor_(TProcessorVendor(context_, processor).FeatureSet()),
      definition_(type, vendor_) {}

Ref<ICpuBoolean> TCpuFeatureSet::Available() const {
  return MakeCpuBoolean(SetExists(context_, processor_, type_));
}

Ref<ICpuNumber> TCpuFeatureSet::Count() const {
  return MakeCpuNumber(SetExists(context_, processor_, type_) ? definition_.Count() : 0);
}

Ref<ICpuFeature> TCpuFeatureSet::FeatureByBit(uint8_t bit) const {
  uint8_t row = definition_.RowAt(bit);
  if (row == kUndefinedFeature) return std::make_shared<TUnknownFeature>();
  return std::make_shared<TCpuFeature>(context_, processor_, row, type_);
}

// On AMD-like and Cyrix-like processors a few mnemonics sit at another bit than the
// table says: the corrections win over the slot search, whatever the set.
uint8_t TCpuFeatureSet::BitOfName(const std::string& name) const {
  uint8_t bit = kUndefinedFeature;
  if (vendor_ == FeatureSetVendor::Amd || vendor_ == FeatureSetVendor::Cyrix) {
    CpuVendor vendor = DetectVendor(context_, processor_);
    if (name == "MMX+") {
      if (vendor == CpuVendor::Amd) bit = 22;
      else if (vendor == CpuVendor::Cyrix) bit = 24;
    } else if (name == "PGE" || name == "SEP") {
      CpuFamilyModelStepping fms = ReadFamilyModelStepping(context_, processor_);
      if (name == "PGE" && vendor == CpuVendor::Amd && fms.family == 5 && fms.model == 0) bit = 9;
      if (name == "SEP" && vendor == CpuVendor::Amd && fms.family == 6) bit = 10;
    }
  }
  if (bit == kUndefinedFeature) bit = definition_.BitOf(name);
  return bit;
}

Ref<ICpuFeature> TCpuFeatureSet::FeatureByName(const std::string& mnemonic) const {
  uint8_t bit = BitOfName(Upper(mnemonic));
  if (bit == kUndefinedFeature) return std::make_shared<TUnknownFeature>();
  return FeatureByBit(bit);
}

Ref<ICpuFeature> TProcessorFeatures::FeatureByName(const std::string& mnemonic) const {
  std::string name = Upper(mnemonic);
  FeatureSetType type = FeatureSetType::None;
  // The shared table first, then each later set's own; the first row found decides.
  for (FeatureSetType table : {FeatureSetType::Standard, FeatureSetType::StructuredEbx,
                               FeatureSetType::StructuredEcx, FeatureSetType::StructuredEdx,
                               FeatureSetType::Structured1Eax, FeatureSetType::ExtendedEx}) {
    for (const FeatureRecord& row : FeatureTable(table)) {
      if (row.mnemonic != name) continue;
      for (const SetRecord& set : kSets)
        if (InSet(row, set.type)) {
          type = set.type;
          break;
        }
      break;
    }
    if (type != FeatureSetType::None) break;
  }
  return TCpuFeatureSet(context_, processor_, type).FeatureByName(mnemonic);
}

bool StandardFeatureAvailable(const CpuContextRef& context, uint32_t processor, uint8_t bit) {
  return TCpuFeatureSet(context, processor, FeatureSetType::Standard).FeatureByBit(bit)->Available()->Value();
}

}  // namespace cx
