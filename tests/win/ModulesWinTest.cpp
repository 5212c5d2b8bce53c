// The autorun entry and the performance-counter switches against the real registry.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <optional>
#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "base/uDialogs_win.h"
#include "app/uModules.h"
#include "app/uModules_win.h"
#include "app/uStartup_win.h"

namespace {

// Dialogs are answered by the test and remembered.
struct TShownDialog {
  std::wstring text;
  TMsgDlgType type;
  unsigned buttons;
};
std::vector<TShownDialog> gShown;
TModalResult gAnswer = TModalResult::None;

TModalResult RecordDialog(const std::wstring& text, TMsgDlgType type, unsigned buttons, HWND) {
  gShown.push_back({text, type, buttons});
  return gAnswer;
}

// One registry value under HKLM, put back as it was when the test ends.
class SavedValue {
 public:
  SavedValue(std::wstring key, std::wstring name) : key_(std::move(key)), name_(std::move(name)) {
    UniqueKey k;
    keyExisted_ = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_READ, k.put()) == ERROR_SUCCESS;
    if (!keyExisted_) return;
    DWORD size = 0;
    if (::RegQueryValueExW(k.get(), name_.c_str(), nullptr, &type_, nullptr, &size) != ERROR_SUCCESS) return;
    data_.emplace(size, 0);
    ::RegQueryValueExW(k.get(), name_.c_str(), nullptr, &type_, data_->data(), &size);
  }
  ~SavedValue() {
    if (!keyExisted_) {
      ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, key_.c_str());
      return;
    }
    UniqueKey k;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_ALL_ACCESS, k.put()) != ERROR_SUCCESS) return;
    if (data_)
      ::RegSetValueExW(k.get(), name_.c_str(), 0, type_, data_->data(), static_cast<DWORD>(data_->size()));
    else
      ::RegDeleteValueW(k.get(), name_.c_str());
  }

 private:
  std::wstring key_, name_;
  bool keyExisted_ = false;
  DWORD type_ = 0;
  std::optional<std::vector<BYTE>> data_;
};

void SetValue(const std::wstring& key, const std::wstring& name, DWORD type, const void* data, DWORD size) {
  UniqueKey k;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              k.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueExW(k.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
            ERROR_SUCCESS);
}
void SetString(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
  SetValue(key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
void SetNumber(const std::wstring& key, const std::wstring& name, DWORD n) {
  SetValue(key, name, REG_DWORD, &n, sizeof n);
}
void DeleteValue(const std::wstring& key, const std::wstring& name) {
  UniqueKey k;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, k.put()) == ERROR_SUCCESS)
    ::RegDeleteValueW(k.get(), name.c_str());
}
std::optional<std::wstring> StringValue(const std::wstring& key, const std::wstring& name) {
  wchar_t buf[1024];
  DWORD size = sizeof buf, type = 0;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name.c_str(), RRF_RT_REG_SZ, &type, buf, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(buf);
}
std::optional<DWORD> NumberValue(const std::wstring& key, const std::wstring& name) {
  DWORD n = 0, size = sizeof n;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &n, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return n;
}

// Refuses value writes on a key for everyone until destroyed.
class DenyValueWrites {
 public:
  explicit DenyValueWrites(const wchar_t* keyPath) {
    EXPECT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, READ_CONTROL | WRITE_DAC, key_.put()),
              ERROR_SUCCESS);
    DWORD size = 0;
    ::RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    old_.resize(size);
    EXPECT_EQ(::RegGetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, old_.data(), &size), ERROR_SUCCESS);
    UniqueLocal<void> deny;
    EXPECT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;;0x2;;;WD)(A;;KA;;;WD)",
                                                                       SDDL_REVISION_1, deny.put(), nullptr));
    EXPECT_EQ(::RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, deny.get()), ERROR_SUCCESS);
  }
  ~DenyValueWrites() { ::RegSetKeySecurity(key_.get(), DACL_SECURITY_INFORMATION, old_.data()); }

 private:
  UniqueKey key_;
  std::vector<BYTE> old_;
};

// Tests of one build run in parallel against one registry: the machine-wide keys are
// taken in turn, before any fixture member reads them.
class RegistryTurn {
 public:
  RegistryTurn() : mutex_(::CreateMutexW(nullptr, FALSE, L"ZembraTests.MachineRegistry")) {
    if (mutex_) ::WaitForSingleObject(mutex_.get(), INFINITE);
  }
  ~RegistryTurn() {
    if (mutex_) ::ReleaseMutex(mutex_.get());
  }
  RegistryTurn(const RegistryTurn&) = delete;
  RegistryTurn& operator=(const RegistryTurn&) = delete;

 private:
  UniqueKernelHandle mutex_;
};

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    gShown.clear();
    gAnswer = TModalResult::None;
    previous_ = SetMessageDlgHandler(RecordDialog);
  }
  void TearDown() override {
    SetMessageDlgHandler(previous_);
    AlreadyRunning = false;
  }

  RegistryTurn turn_;
  SavedValue run_{kAutoRunKey, kAutoRunValue};
  TMessageDlgHandler previous_ = nullptr;
};

TEST_F(Registry, SetAutoRunWritesTheQuotedPathAndRemovesIt) {
  SetAutoRun(true);
  EXPECT_EQ(StringValue(kAutoRunKey, kAutoRunValue), L"\"" + ExecutablePath() + L"\"");
  EXPECT_TRUE(IsAutoRunSet());
  SetAutoRun(false);
  EXPECT_EQ(StringValue(kAutoRunKey, kAutoRunValue), std::nullopt);
  EXPECT_FALSE(IsAutoRunSet());
  SetAutoRun(false);  // a missing value is no error
}

TEST_F(Registry, IsAutoRunSetNamesOnlyThisExecutable) {
  std::wstring lower = ExecutablePath();
  for (wchar_t& c : lower)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  struct Case {
    std::wstring stored;
    bool set;
  };
  const Case cases[] = {
      {ExecutablePath(), true},          // as older versions wrote it
      {lower, true},
      {L"\"" + lower + L"\"", true},
      {L"C:\\Elsewhere\\Zembra.exe", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.stored));
    SetString(kAutoRunKey, kAutoRunValue, c.stored);
    EXPECT_EQ(IsAutoRunSet(), c.set);
  }
  SetNumber(kAutoRunKey, kAutoRunValue, 1);  // a value of another type
  EXPECT_FALSE(IsAutoRunSet());
}

TEST_F(Registry, WithoutWriteAccessTheStateIsStillRead) {
  SetAutoRun(true);
  DenyValueWrites deny(kAutoRunKey);
  EXPECT_TRUE(IsAutoRunSet());
}

TEST_F(Registry, RefusedAutoRunWriteRaisesAndRefusedRemovalIsSilent) {
  SetString(kAutoRunKey, kAutoRunValue, L"C:\\Elsewhere\\Zembra.exe");
  {
    DenyValueWrites deny(kAutoRunKey);
    try {
      SetAutoRun(true);
      ADD_FAILURE() << "no error raised";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), std::wstring(L"Failed to create key ") + kAutoRunKey);
      EXPECT_EQ(e.Code(), ERROR_ACCESS_DENIED);
    }
    EXPECT_NO_THROW(SetAutoRun(false));
  }
  EXPECT_EQ(StringValue(kAutoRunKey, kAutoRunValue), L"C:\\Elsewhere\\Zembra.exe");
}

TEST_F(Registry, InstallPromptWritesOnlyOnYes) {
  for (TModalResult answer : {TModalResult::No, TModalResult::Cancel, TModalResult::Yes}) {
    DeleteValue(kAutoRunKey, kAutoRunValue);
    gShown.clear();
    gAnswer = answer;
    InstallPrompt();
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].text, L"Run Zembra when Windows starts?");
    EXPECT_EQ(gShown[0].type, TMsgDlgType::Confirm);
    EXPECT_EQ(gShown[0].buttons, unsigned{mbYesNoCancel});
    EXPECT_EQ(IsAutoRunSet(), answer == TModalResult::Yes);
  }
}

TEST_F(Registry, UninstallWarnsOnlyWhenAnotherInstanceRuns) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    SetAutoRun(true);
    gShown.clear();
    AlreadyRunning = running;
    UninstallAction();
    EXPECT_FALSE(IsAutoRunSet());
    if (!running) {
      EXPECT_TRUE(gShown.empty());
      continue;
    }
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].text,
              L"It seems that Zembra is currently running.\r\rPlease close it, before continuing...");
    EXPECT_EQ(gShown[0].type, TMsgDlgType::Warning);
    EXPECT_EQ(gShown[0].buttons, unsigned{mbOK});
  }
}

class PerfCounters : public Registry {
 protected:
  const std::wstring service_ = std::wstring(L"SYSTEM\\CurrentControlSet\\Services\\PerfOS\\Performance");
  SavedValue global_{kPerflibKey, kDisablePerfCountersValue};
  SavedValue perfOs_{service_, kDisablePerfCountersValue};
};

TEST_F(PerfCounters, SwitchesReadAsDisabledOnlyWhenOne) {
  struct Case {
    std::optional<DWORD> global, service;
    bool disabled;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false}, {0, 0, false}, {1, std::nullopt, true},
      {std::nullopt, 1, true},             {0, 1, true},  {2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.global.value_or(99) << "/" << c.service.value_or(99));
    DeleteValue(kPerflibKey, kDisablePerfCountersValue);
    DeleteValue(service_, kDisablePerfCountersValue);
    if (c.global) SetNumber(kPerflibKey, kDisablePerfCountersValue, *c.global);
    if (c.service) SetNumber(service_, kDisablePerfCountersValue, *c.service);
    EXPECT_EQ(PerfCountersDisabled(), c.disabled);
    gShown.clear();
    PerfCounterPrompt();
    EXPECT_EQ(gShown.size(), c.disabled ? 1u : 0u);
  }
}

TEST_F(PerfCounters, PromptEnablesBothSwitchesOnlyOnYes) {
  SetNumber(kPerflibKey, kDisablePerfCountersValue, 0);
  SetNumber(service_, kDisablePerfCountersValue, 1);
  gAnswer = TModalResult::No;
  PerfCounterPrompt();
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text,
            L"Performance counters are disabled. Application cannot function correctly.\r\r"
            L"Try to enable performance counters?");
  EXPECT_EQ(gShown[0].type, TMsgDlgType::Warning);
  EXPECT_EQ(gShown[0].buttons, unsigned{mbYesNoCancel});
  EXPECT_EQ(NumberValue(service_, kDisablePerfCountersValue), 1u);

  SetNumber(kPerflibKey, kDisablePerfCountersValue, 1);
  gAnswer = TModalResult::Yes;
  PerfCounterPrompt();
  EXPECT_EQ(NumberValue(service_, kDisablePerfCountersValue), 0u);
  EXPECT_EQ(NumberValue(kPerflibKey, kDisablePerfCountersValue), 0u);
  EXPECT_FALSE(PerfCountersDisabled());
}

TEST_F(PerfCounters, MissingKeyIsSkippedWhenEnabling) {
  DeleteValue(kPerflibKey, kDisablePerfCountersValue);
  ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, service_.c_str());
  SetNumber(kPerflibKey, kDisablePerfCountersValue, 1);
  EXPECT_NO_THROW(EnablePerfCounters());
  EXPECT_EQ(NumberValue(kPerflibKey, kDisablePerfCountersValue), 0u);
  UniqueKey k;
  EXPECT_NE(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, service_.c_str(), 0, KEY_READ, k.put()), ERROR_SUCCESS);
}

TEST_F(PerfCounters, SwitchOfAnotherTypeIsReportedAndStartGoesOn) {
  DeleteValue(kPerflibKey, kDisablePerfCountersValue);
  SetString(service_, kDisablePerfCountersValue, L"1");
  EXPECT_THROW(PerfCountersDisabled(), ERegistryException);
  EXPECT_NO_THROW(PerfCounterPrompt());
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].text, L"Invalid data type for 'Disable Performance Counters'");
  EXPECT_EQ(gShown[0].type, TMsgDlgType::Error);
  EXPECT_EQ(gShown[0].buttons, unsigned{mbOK});
}

}  // namespace
