#include "app/uModules_win.h"

#include <vector>

#include "base/WinHandles_win.h"
#include "app/app_res.h"
#include "base/uDialogs_win.h"
#include "base/uFillText.h"
#include "app/uModules.h"
#include "base/uResStrings_win.h"
#include "app/uStartup_win.h"

namespace {

std::wstring KeyPathOfService(const std::wstring& service) {
  return FillText(kServicePerformanceKey, {service});
}

// The switch `value` of `keyPath` is set when the key opens for reading and the value
// reads as the number 1. A value of another type is a registry error.
bool SwitchSet(const std::wstring& keyPath) {
  UniqueKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, data = 0, size = sizeof data;
  const LONG rc = ::RegQueryValueExW(key.get(), kDisablePerfCountersValue, nullptr, &type,
                                     reinterpret_cast<BYTE*>(&data), &size);
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if ((rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) || type != REG_DWORD || size != sizeof data)
    throw ERegistryException(
        FillText(ResString(IDS_ERR_DATA_TYPE, L"Invalid data type for '%s'"), {kDisablePerfCountersValue}),
        rc == ERROR_SUCCESS ? ERROR_INVALID_DATATYPE : rc);
  return data == 1;
}

void ClearSwitch(const std::wstring& keyPath) {
  UniqueKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_ALL_ACCESS, key.put()) !=
      ERROR_SUCCESS)
    return;
  const DWORD zero = 0;
  const LONG rc = ::RegSetValueExW(key.get(), kDisablePerfCountersValue, 0, REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  if (rc != ERROR_SUCCESS)
    throw ERegistryException(
        FillText(ResString(IDS_ERR_SET_DATA, L"Failed to set data for '%s'"), {kDisablePerfCountersValue}),
        rc);
}

}  // namespace

ERegistryException::ERegistryException(const std::wstring& message, LONG code)
    : std::runtime_error(Narrow(message)), message_(message), code_(code) {}

std::wstring ExecutablePath() {
  std::vector<wchar_t> buf(MAX_PATH);
  while (true) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return std::wstring(buf.data(), n);
    buf.resize(buf.size() * 2);
  }
}

bool IsAutoRunSet() {
  // Reading asks for reading only: a user who may not write the machine's Run key still
  // sees whether the program starts with Windows.
  UniqueKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAutoRunKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(key.get(), kAutoRunValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (::RegQueryValueExW(key.get(), kAutoRunValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &got) != ERROR_SUCCESS)
    return false;
  text.resize(got / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return AutoRunNamesExecutable(text, ExecutablePath());
}

void SetAutoRun(bool on) {
  if (!on) {
    UniqueKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAutoRunKey, 0, KEY_ALL_ACCESS, key.put()) == ERROR_SUCCESS)
      ::RegDeleteValueW(key.get(), kAutoRunValue);
    return;
  }
  UniqueKey key;
  LONG rc = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAutoRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
  if (rc != ERROR_SUCCESS)
    throw ERegistryException(
        FillText(ResString(IDS_ERR_CREATE_KEY, L"Failed to create key %s"), {kAutoRunKey}), rc);
  const std::wstring command = AutoRunCommand(ExecutablePath());
  rc = ::RegSetValueExW(key.get(), kAutoRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                        static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  if (rc != ERROR_SUCCESS)
    throw ERegistryException(
        FillText(ResString(IDS_ERR_SET_DATA, L"Failed to set data for '%s'"), {kAutoRunValue}), rc);
}

void InstallPrompt() {
  const std::wstring text =
      FillText(ResString(IDS_INSTALL_PROMPT, L"Run %s when Windows starts?"), {kApplicationTitle});
  if (MessageDlg(text, TMsgDlgType::Confirm, mbYesNoCancel) == TModalResult::Yes) SetAutoRun(true);
}

void UninstallAction() {
  SetAutoRun(false);
  if (AlreadyRunning) {
    const std::wstring text = FillText(
        ResString(IDS_UNINSTALL_RUNNING,
                  L"It seems that %s is currently running.\r\rPlease close it, before continuing..."),
        {kApplicationTitle});
    MessageDlg(text, TMsgDlgType::Warning, mbOK);
  }
}

bool PerfCountersDisabled() {
  if (SwitchSet(kPerflibKey)) return true;
  for (const std::wstring& service : PerfServices())
    if (SwitchSet(KeyPathOfService(service))) return true;
  return false;
}

void EnablePerfCounters() {
  for (const std::wstring& service : PerfServices()) ClearSwitch(KeyPathOfService(service));
  ClearSwitch(kPerflibKey);
}

void PerfCounterPrompt(HWND owner) {
  try {
    if (!PerfCountersDisabled()) return;
    const std::wstring text = ResString(
        IDS_PERF_DISABLED,
        L"Performance counters are disabled. Application cannot function correctly.\r\r"
        L"Try to enable performance counters?");
    if (MessageDlg(text, TMsgDlgType::Warning, mbYesNoCancel, owner) == TModalResult::Yes)
      EnablePerfCounters();
  } catch (const ERegistryException& e) {
    // The counters stay as they are; the first load reading then tells the rest.
    MessageDlg(e.Message(), TMsgDlgType::Error, mbOK, owner);
  }
}
