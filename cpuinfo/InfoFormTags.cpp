#include "cpuinfo/InfoFormTags.h"

TNodeTag DecodeNodeTag(int tag) {
  TNodeTag t;
  if (tag == kTagFolder) {
    t.Section = TInfoSection::Folder;
    return t;
  }
  t.Processor = tag / 100;
  t.Group = ((tag - 100 * t.Processor) / 10) * 10;
  t.Item = tag - 100 * t.Processor - t.Group;
  switch (t.Group) {
    case 90: t.Section = TInfoSection::ProcessorCount; break;
    case 10: t.Section = TInfoSection::Processor; break;
    case 20: t.Section = TInfoSection::Cpuid; break;
    case 30: t.Section = TInfoSection::Signature; break;
    case 40: t.Section = TInfoSection::FeatureSet; break;
    case 50: t.Section = TInfoSection::Cache; break;
    case 60: t.Section = TInfoSection::Vendor; break;
    case 70: t.Section = TInfoSection::Errata; break;
    default: t.Section = TInfoSection::Other; break;
  }
  return t;
}

int ProcessorTag(int processor, int section) { return processor * 100 + section; }

std::vector<TNavNode> BuildNavigationTree(const std::string& availableText,
                                          const std::vector<std::string>& processorNames) {
  std::vector<TNavNode> roots;
  roots.push_back({"Processor Count", kTagProcessorCount, {}});
  TNavNode processors{"Processors (" + availableText + ")", kTagFolder, {}};
  for (std::size_t i = 0; i < processorNames.size(); ++i) {
    const int p = static_cast<int>(i);
    auto tag = [p](int section) { return ProcessorTag(p, section); };
    TNavNode cpu{"#" + std::to_string(p) + " " + processorNames[i], tag(10), {}};
    cpu.Children.push_back({"CPUID", kTagFolder,
                            {{"Standard", tag(20), {}}, {"Extended", tag(21), {}}, {"Transmeta", tag(22), {}}}});
    cpu.Children.push_back({"Signature", tag(30), {}});
    cpu.Children.push_back({"Feature Sets", kTagFolder,
                            {{"Standard", tag(41), {}},
                             {"Standard (Ex)", tag(42), {}},
                             {"Extended", tag(43), {}},
                             {"Power", tag(44), {}}}});
    cpu.Children.push_back(
        {"Cache", kTagFolder,
         {{"Level 1", kTagFolder, {{"Code", tag(50), {}}, {"Data", tag(51), {}}, {"Unified", tag(52), {}}}},
          {"Level 2", tag(53), {}},
          {"Level 3", tag(54), {}},
          {"Trace", tag(55), {}}}});
    cpu.Children.push_back({"Errata", tag(70), {}});
    cpu.Children.push_back({"Vendor", tag(60), {}});
    processors.Children.push_back(std::move(cpu));
  }
  roots.push_back(std::move(processors));
  return roots;
}
