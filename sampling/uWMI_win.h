#pragma once
// The WMI client: late-bound automation calls on "WbemScripting.SWbemLocator".
// Used on one thread only (the clock-speed thread): connected, queried and freed there.

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/WinHandles_win.h"
#include "sampling/uWMI.h"

// Failure of the WMI client; the message is one of the two texts of uWMI.h.
class EWMIQuery : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed automation call: its HRESULT and the system's text for it. ClassName() names
// the kind, as the "Error: [...]" part of the query message shows it.
class EOleSysError : public std::runtime_error {
 public:
  EOleSysError(const std::string& message, HRESULT code)
      : std::runtime_error(message), code_(code) {}
  HRESULT Code() const { return code_; }
  virtual const char* ClassName() const { return "EOleSysError"; }

 private:
  HRESULT code_;
};
// A failed automation call that came with exception information from the object.
class EOleException : public EOleSysError {
 public:
  using EOleSysError::EOleSysError;
  const char* ClassName() const override { return "EOleException"; }
};

// An owned VARIANT, cleared on destruction.
class TVariant {
 public:
  TVariant() { ::VariantInit(&v_); }
  ~TVariant() { ::VariantClear(&v_); }
  TVariant(const TVariant&) = delete;
  TVariant& operator=(const TVariant&) = delete;
  VARIANT* get() { return &v_; }
  const VARIANT* get() const { return &v_; }
  void Clear() { ::VariantClear(&v_); }
  bool Empty() const { return v_.vt == VT_EMPTY; }
  // The value as a 32-bit integer; raises EOleSysError when it cannot be converted
  // (a null, for instance).
  std::int32_t ToInt32() const;
  // The dispatch interface held by the value (not add-ref'ed); raises when none.
  IDispatch* Dispatch() const;

 private:
  VARIANT v_;
};

class TWMIQuery {
 public:
  TWMIQuery() = default;
  ~TWMIQuery() { Clear(); }
  TWMIQuery(const TWMIQuery&) = delete;
  TWMIQuery& operator=(const TWMIQuery&) = delete;

  // COM initialised on the calling thread for the life of this object (uninitialised
  // there when it is freed); the locator; ConnectServer to the local "root\CIMV2".
  // Raises EOleSysError on failure.
  void Connect();
  // ExecQuery(query, "WQL", 32); raises EWMIQuery with the "Failed to execute" text.
  void ExecuteQuery(const std::wstring& query);
  // The next result object into Current; false when there is none.
  bool NextObject();
  // Current.Properties_.Item(name).Value into `value`; raises EOleSysError on failure.
  void PropertyValue(const std::wstring& name, TVariant& value);
  void Clear();

 private:
  // First, so that it ends after every COM object below is released.
  std::optional<ComScope> com_;
  TVariant services_;
  TVariant locator_;
  TVariant resultSet_;
  TVariant current_;
  ComPtr<IEnumVARIANT> enumerator_;
};

class TWMIProcessorInfo {
 public:
  // Connects on first use; runs the processor query; reads the first object's speeds.
  // Raises EWMIQuery / EOleSysError.
  void Refresh();
  // Refresh, with every failure swallowed: false when anything raised.
  bool TryRefresh();

  std::int32_t CurrentClockSpeed = 0;  // MHz, from the last successful refresh
  std::int32_t MaxClockSpeed = 0;

 private:
  std::unique_ptr<TWMIQuery> query_;
};
