#pragma once
// The installation hooks: the machine-wide autorun entry ("/install", "/uninstall" and
// the settings window) and the check that the system's performance counters are on.

#include <windows.h>

#include <stdexcept>
#include <string>

// A registry operation that failed; Message() is the text shown to the user.
class ERegistryException : public std::runtime_error {
 public:
  ERegistryException(const std::wstring& message, LONG code);
  const std::wstring& Message() const { return message_; }
  LONG Code() const { return code_; }

 private:
  std::wstring message_;
  LONG code_;
};

// Full path of the running executable as the system reports it.
std::wstring ExecutablePath();

// Whether the Run value names this executable; any failure reads as false. Needs only
// read access to the Run key.
bool IsAutoRunSet();
// Writes (on) or deletes (off) the Run value. Writing raises ERegistryException when the
// key cannot be created or the value not set; a refused removal does nothing.
void SetAutoRun(bool on);

// "/install": asks whether to start with Windows; only Yes writes the Run value.
// Raises as SetAutoRun.
void InstallPrompt();
// "/uninstall": removes the Run value and warns when another instance still runs.
void UninstallAction();

// Whether the global or a per-service "Disable Performance Counters" switch is 1.
// Raises ERegistryException for a switch stored with another type than a number.
bool PerfCountersDisabled();
// Writes 0 to every switch whose key exists and can be opened for writing, services
// first, then the global one; others are skipped. Raises when a write to an opened key fails.
void EnablePerfCounters();
// At start: when the counters are off, asks whether to switch them on. A registry error
// is shown in an error dialog owned by `owner` and start-up goes on; this never raises.
void PerfCounterPrompt(HWND owner = nullptr);
