// The chart's history as CSV: rows, the fields that need quoting, the bounded log.
#include <gtest/gtest.h>

#include "ui/uHistoryCsv.h"

TEST(HistoryCsv, FieldsRowsAndNames) {
  struct Case {
    const char* in;
    const char* out;
  } fields[] = {
      {"plain", "plain"},         {"", ""},
      {"a,b", "\"a,b\""},         {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
  };
  for (const Case& c : fields) EXPECT_EQ(CsvField(c.in), c.out) << c.in;

  EXPECT_EQ(IsoLocalTime({2026, 12, 25, 9, 5, 3, 60}), "2026-12-25T09:05:03+01:00");
  EXPECT_EQ(IsoLocalTime({2026, 7, 1, 23, 59, 59, -570}), "2026-07-01T23:59:59-09:30");
  EXPECT_EQ(HistoryFileName({2026, 12, 25, 15, 50, 51, 0}), "Zembra-history-20261225-155051.csv");

  std::deque<HistoryRow> rows;
  rows.push_back({{2026, 12, 25, 15, 0, 0, 0}, {}, 12.34, {10, 14.68}, 55.55, 2394, ""});
  rows.push_back({{2026, 12, 25, 15, 0, 1, 0}, {}, 99.96, {100, 99.9}, 56, 0, "b, \"c\".exe"});
  EXPECT_EQ(HistoryCsv(rows, {"CPU 1", "CPU 2"}),
            "Time,Total load (%),CPU 1 (%),CPU 2 (%),Memory used (%),Clock speed (MHz),Busiest process\r\n"
            "2026-12-25T15:00:00+00:00,12.3,10.0,14.7,55.5,2394,\r\n"
            "2026-12-25T15:00:01+00:00,100.0,100.0,99.9,56.0,,\"b, \"\"c\"\".exe\"\r\n");
  // Without memory or processes those columns are left out.
  rows.clear();
  rows.push_back({{2026, 1, 2, 3, 4, 5, 0}, {}, 7, {}, -1, 800, ""});
  EXPECT_EQ(HistoryCsv(rows, {}),
            "Time,Total load (%),Clock speed (MHz)\r\n2026-01-02T03:04:05+00:00,7.0,800\r\n");
}

TEST(HistoryCsv, LogKeepsTheNewestRowsOfItsCapacity) {
  THistoryLog log;
  log.SetCapacity(3);
  for (int i = 0; i < 5; ++i) log.Add({{2026, 1, 1, 0, 0, i, 0}, {}, double(i), {}, -1, 0, ""});
  ASSERT_EQ(log.Rows().size(), 3u);
  EXPECT_EQ(log.Rows().front().TotalLoad, 2);
  log.SetCapacity(1);
  ASSERT_EQ(log.Rows().size(), 1u);
  EXPECT_EQ(log.Rows().front().TotalLoad, 4);
  log.SetCapacity(0);  // taken as 1
  log.Add({});
  EXPECT_EQ(log.Rows().size(), 1u);
}
