#pragma once
// The CPU information window's navigation tree as data: each node carries a tag that
// says which page its selection shows (processor p: p x 100 + section; 90 the processor
// count, 100 a folder without a page of its own).

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kTagProcessorCount = 90;
inline constexpr int kTagFolder = 100;

enum class TInfoSection {
  ProcessorCount,  // 90
  Folder,          // 100
  Processor,       // 10
  Cpuid,           // 20, item 0..2 Standard, Extended, Transmeta
  Signature,       // 30
  FeatureSet,      // 40, item 1..4 Standard, StandardEx, Extended, Power
  Cache,           // 50, item 0..5 L1 code, L1 data, L1 unified, L2, L3, trace
  Vendor,          // 60
  Errata,          // 70
  Other,           // any other group: an empty page
};

struct TNodeTag {
  TInfoSection Section = TInfoSection::Other;
  int Processor = 0;  // 0..255
  int Group = 0;      // the tens of the tag within the processor
  int Item = 0;       // the units
};

// Decodes a tag: p = t div 100, g = ((t - 100p) div 10) x 10, u = t - 100p - g.
// 100 is the folder page; the processor-count page is group 90 of processor 0.
TNodeTag DecodeNodeTag(int tag);
int ProcessorTag(int processor, int section);  // processor x 100 + section

struct TNavNode {
  std::string Text;
  int Tag = 0;
  std::vector<TNavNode> Children;
};

// The whole tree: "Processor Count", then "Processors (<count text>)" with one subtree
// per processor, named "#<p> <name>".
std::vector<TNavNode> BuildNavigationTree(const std::string& availableText,
                                          const std::vector<std::string>& processorNames);
