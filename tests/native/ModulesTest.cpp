#include <gtest/gtest.h>

#include "app/uModules.h"

namespace {

TEST(AutoRun, ValueIsTheQuotedPath) {
  EXPECT_EQ(AutoRunCommand(L"C:\\Program Files\\Zembra\\Zembra.exe"),
            L"\"C:\\Program Files\\Zembra\\Zembra.exe\"");
}

TEST(AutoRun, StoredValueNamesThisExecutable) {
  const std::wstring exe = L"C:\\Program Files\\Zembra\\Zembra.exe";
  struct Case {
    const wchar_t* stored;
    bool names;
  };
  const Case cases[] = {
      {L"C:\\Program Files\\Zembra\\Zembra.exe", true},
      {L"\"C:\\Program Files\\Zembra\\Zembra.exe\"", true},
      {L"c:\\PROGRAM FILES\\zembra\\ZEMBRA.EXE", true},
      {L"\"c:\\program files\\zembra\\zembra.exe\"", true},
      {L"D:\\Tools\\Zembra.exe", false},                       // another copy
      {L"C:\\Program Files\\Zembra\\Zembra.exe /min", false},  // arguments
      {L"\"C:\\Program Files\\Zembra\\Zembra.exe", false},     // one quote only
      {L"C:\\Program Files\\Zembra\\Zembra.exe\"", false},
      {L"C:/Program Files/Zembra/Zembra.exe", false},          // other separators
      {L"", false},
      {L"\"\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.stored)));
    EXPECT_EQ(AutoRunNamesExecutable(c.stored, exe), c.names);
  }
}

TEST(AutoRun, OnlyLettersAToZIgnoreCase) {
  EXPECT_TRUE(AutoRunNamesExecutable(L"C:\\\u00C9t\u00E9\\Z.exe", L"c:\\\u00C9T\u00E9\\z.EXE"));
  EXPECT_FALSE(AutoRunNamesExecutable(L"C:\\\u00C9t\u00E9\\Z.exe", L"C:\\\u00E9t\u00E9\\Z.exe"));
  EXPECT_FALSE(AutoRunNamesExecutable(L"C:\\[x]\\Z.exe", L"C:\\{x}\\Z.exe"));  // '[' + 32 is '{'
}

TEST(Modules, ServiceList) {
  EXPECT_EQ(PerfServices(), std::vector<std::wstring>{L"PerfOS"});
}

}  // namespace
