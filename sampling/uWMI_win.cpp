#include "sampling/uWMI_win.h"

#include <vector>

#include "base/uResStrings_win.h"

namespace {

constexpr long kForwardOnly = 32;  // wbemFlagForwardOnly

std::string HresultText(HRESULT hr) {
  std::string message = TrimBlanks(Narrow(SystemMessageText(static_cast<DWORD>(hr))));
  if (message.empty()) {
    char buf[48];
    wsprintfA(buf, "OLE error %08X", static_cast<unsigned>(hr));
    message = buf;
  }
  return message;
}

[[noreturn]] void RaiseOle(HRESULT hr, EXCEPINFO* info = nullptr) {
  if (info) {
    if (info->pfnDeferredFillIn) info->pfnDeferredFillIn(info);
    std::string description = info->bstrDescription ? Narrow(info->bstrDescription) : std::string();
    const HRESULT code = info->scode ? info->scode : hr;
    ::SysFreeString(info->bstrSource);
    ::SysFreeString(info->bstrDescription);
    ::SysFreeString(info->bstrHelpFile);
    if (description.empty()) description = HresultText(code);
    throw EOleException(description, code);
  }
  throw EOleSysError(HresultText(hr), hr);
}

void SetString(VARIANT& v, const std::wstring& text) {
  v.vt = VT_BSTR;
  v.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// A late-bound call by name: `args` in their natural order; the result goes into `result`.
void Invoke(IDispatch* object, const wchar_t* name, WORD kind, std::vector<TVariant*> args,
            TVariant& result) {
  DISPID id = 0;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) {
    if (std::wstring(name) != L"_NewEnum") RaiseOle(hr);
    id = DISPID_NEWENUM;
  }
  std::vector<VARIANTARG> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(*(*it)->get());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO info{};
  UINT argError = 0;
  TVariant out;
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, out.get(), &info, &argError);
  if (hr == DISP_E_EXCEPTION) RaiseOle(hr, &info);
  if (FAILED(hr)) RaiseOle(hr);
  result.Clear();
  *result.get() = *out.get();  // ownership moves to `result`
  out.get()->vt = VT_EMPTY;
}

constexpr WORD kCall = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

}  // namespace

std::int32_t TVariant::ToInt32() const {
  VARIANT converted;
  ::VariantInit(&converted);
  const HRESULT hr = ::VariantChangeType(&converted, const_cast<VARIANT*>(&v_), 0, VT_I4);
  if (FAILED(hr)) RaiseOle(hr);
  return converted.lVal;
}

IDispatch* TVariant::Dispatch() const {
  if (v_.vt == VT_DISPATCH && v_.pdispVal) return v_.pdispVal;
  throw EOleSysError("The value is not an automation object", DISP_E_TYPEMISMATCH);
}

void TWMIQuery::Connect() {
  if (!com_) com_.emplace();
  Clear();
  CLSID clsid;
  HRESULT hr = ::CLSIDFromProgID(L"WbemScripting.SWbemLocator", &clsid);
  if (FAILED(hr)) RaiseOle(hr);
  IDispatch* locator = nullptr;
  hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(&locator));
  if (FAILED(hr)) RaiseOle(hr);
  locator_.get()->vt = VT_DISPATCH;
  locator_.get()->pdispVal = locator;
  TVariant server, space, user, password;
  SetString(*server.get(), L"localhost");
  SetString(*space.get(), L"root\\CIMV2");
  SetString(*user.get(), L"");
  SetString(*password.get(), L"");
  Invoke(locator_.Dispatch(), L"ConnectServer", kCall, {&server, &space, &user, &password}, services_);
}

void TWMIQuery::ExecuteQuery(const std::wstring& query) {
  current_.Clear();
  enumerator_.reset();
  try {
    TVariant text, language, flags;
    SetString(*text.get(), query);
    SetString(*language.get(), L"WQL");
    flags.get()->vt = VT_I4;
    flags.get()->lVal = kForwardOnly;
    Invoke(services_.Dispatch(), L"ExecQuery", kCall, {&text, &language, &flags}, resultSet_);
  } catch (const EOleSysError& e) {
    throw EWMIQuery(WmiQueryFailedMessage(Narrow(query), e.ClassName(), e.what()));
  }
}

bool TWMIQuery::NextObject() {
  if (!enumerator_) {
    TVariant holder;
    Invoke(resultSet_.Dispatch(), L"_NewEnum", kCall, {}, holder);
    IUnknown* unknown = nullptr;
    if (holder.get()->vt == VT_UNKNOWN) unknown = holder.get()->punkVal;
    else if (holder.get()->vt == VT_DISPATCH) unknown = holder.get()->pdispVal;
    if (!unknown) throw EOleSysError("The result set has no enumerator", E_NOINTERFACE);
    const HRESULT hr = unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(enumerator_.put()));
    if (FAILED(hr)) RaiseOle(hr);
  }
  current_.Clear();
  ULONG fetched = 0;
  return enumerator_->Next(1, current_.get(), &fetched) == S_OK;
}

void TWMIQuery::PropertyValue(const std::wstring& name, TVariant& value) {
  TVariant properties, item, key;
  Invoke(current_.Dispatch(), L"Properties_", DISPATCH_PROPERTYGET, {}, properties);
  SetString(*key.get(), name);
  Invoke(properties.Dispatch(), L"Item", kCall, {&key}, item);
  Invoke(item.Dispatch(), L"Value", DISPATCH_PROPERTYGET, {}, value);
}

void TWMIQuery::Clear() {
  current_.Clear();
  enumerator_.reset();
  resultSet_.Clear();
  services_.Clear();
  locator_.Clear();
}

void TWMIProcessorInfo::Refresh() {
  if (!query_) {
    auto query = std::make_unique<TWMIQuery>();
    query->Connect();
    query_ = std::move(query);
  }
  const std::wstring text = Widen(kProcessorSpeedQuery);
  query_->ExecuteQuery(text);
  if (!query_->NextObject()) throw EWMIQuery(WmiNoObjectsMessage(kProcessorSpeedQuery));
  TVariant current, max;
  query_->PropertyValue(L"CurrentClockSpeed", current);
  query_->PropertyValue(L"MaxClockSpeed", max);
  const std::int32_t currentMhz = current.ToInt32();
  const std::int32_t maxMhz = max.ToInt32();
  CurrentClockSpeed = currentMhz;
  MaxClockSpeed = maxMhz;
}

bool TWMIProcessorInfo::TryRefresh() {
  try {
    Refresh();
    return true;
  } catch (...) {
    return false;
  }
}
