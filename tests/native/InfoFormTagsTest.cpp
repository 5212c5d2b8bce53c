// The CPU information window's node tags and navigation tree.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "cpuinfo/InfoFormTags.h"

TEST(NodeTags, DecodeEverySection) {
  struct Case {
    int tag;
    TInfoSection section;
    int processor, group, item;
  } cases[] = {
      {90, TInfoSection::ProcessorCount, 0, 90, 0},
      {100, TInfoSection::Folder, 0, 0, 0},
      {10, TInfoSection::Processor, 0, 10, 0},
      {110, TInfoSection::Processor, 1, 10, 0},
      {222, TInfoSection::Cpuid, 2, 20, 2},
      {30, TInfoSection::Signature, 0, 30, 0},
      {144, TInfoSection::FeatureSet, 1, 40, 4},
      {55, TInfoSection::Cache, 0, 50, 5},
      {160, TInfoSection::Vendor, 1, 60, 0},
      {25570, TInfoSection::Errata, 255, 70, 0},
      {80, TInfoSection::Other, 0, 80, 0},
      {200, TInfoSection::Other, 2, 0, 0},  // only 100 itself is the folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const TNodeTag t = DecodeNodeTag(c.tag);
    EXPECT_EQ(t.Section, c.section);
    if (c.section == TInfoSection::Folder) continue;
    EXPECT_EQ(t.Processor, c.processor);
    EXPECT_EQ(t.Group, c.group);
    EXPECT_EQ(t.Item, c.item);
  }
}

TEST(NavigationTree, TwoProcessorsWithTheSameSubtrees) {
  const auto roots = BuildNavigationTree("2", {"Alpha 1", "Alpha 2"});
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0].Text, "Processor Count");
  EXPECT_EQ(roots[0].Tag, 90);
  EXPECT_EQ(roots[1].Text, "Processors (2)");
  EXPECT_EQ(roots[1].Tag, 100);
  ASSERT_EQ(roots[1].Children.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const TNavNode& cpu = roots[1].Children[static_cast<size_t>(p)];
    EXPECT_EQ(cpu.Text, "#" + std::to_string(p) + " Alpha " + std::to_string(p + 1));
    EXPECT_EQ(cpu.Tag, p * 100 + 10);
    std::vector<std::string> names;
    for (const auto& c : cpu.Children) names.push_back(c.Text);
    EXPECT_EQ(names, (std::vector<std::string>{"CPUID", "Signature", "Feature Sets", "Cache", "Errata", "Vendor"}));
    // Every tag of the subtree: folders are 100, pages decode back to this processor.
    std::multiset<int> tags;
    std::function<void(const TNavNode&)> walk = [&](const TNavNode& n) {
      for (const auto& c : n.Children) {
        if (c.Tag != kTagFolder) {
          EXPECT_EQ(DecodeNodeTag(c.Tag).Processor, p) << c.Text;
          tags.insert(c.Tag - p * 100);
        }
        walk(c);
      }
    };
    walk(cpu);
    EXPECT_EQ(tags, (std::multiset<int>{20, 21, 22, 30, 41, 42, 43, 44, 50, 51, 52, 53, 54, 55, 70, 60}));
    EXPECT_EQ(cpu.Children[3].Children[0].Text, "Level 1");
    EXPECT_EQ(cpu.Children[3].Children[0].Tag, kTagFolder);
  }
}
