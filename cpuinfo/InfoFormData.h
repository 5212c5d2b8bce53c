#pragma once
// The feature list of the CPU information window: the features of one feature set of a
// processor, without the reserved bits. (Tree and property pages come from the shared
// page builder, uInfoPages.)

#include <string>
#include <vector>

#include "cpuinfo/cxCpu40.h"

struct TFeatureRow {
  int Bit = 0;
  std::string Mnemonic, Description;
  bool Available = false;
};

struct TFeatureList {
  bool Available = false;
  int Count = 0;
  std::vector<TFeatureRow> Rows;  // bits 0..31 in order, without the "RES" ones
};

// setType: 1 Standard, 2 StandardEx, 3 Extended, 4 Power, 5..9 the command 7 and
// 0x80000001 ECX sets (cx::FeatureSetType; the combo box's index + 1).
TFeatureList FeatureListOf(const cx::TcxCpu& cpu, int setType, std::uint32_t processor = 0);
