// A COM server whose automation object never answers: every GetIDsOfNames and Invoke
// blocks for good. Registered in a scratch Wine prefix in place of the WMI locator, it
// makes the clock-speed thread hang inside a COM call as it does when the WMI service
// hangs, so that closing the widget can be tested against it.
#include <windows.h>
#include <oaidl.h>

#include "tests/fakes/BlockingAutomation.h"

namespace {

// {6FAE5EE1-52B4-415D-B0C2-D8E1FE580E81}
constexpr CLSID kClsid = {0x6fae5ee1, 0x52b4, 0x415d, {0xb0, 0xc2, 0xd8, 0xe1, 0xfe, 0x58, 0x0e, 0x81}};

[[noreturn]] void BlockForGood() {
  // Tells the test that the caller is now stuck here.
  if (HANDLE entered = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, kBlockingAutomationEntered)) {
    ::SetEvent(entered);
    ::CloseHandle(entered);
  }
  for (;;) ::Sleep(INFINITE);
}

// One object for the whole process: it is never freed while a caller may be inside it.
class TBlockingDispatch final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    BlockForGood();
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    BlockForGood();
  }
};

class TFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return object_.QueryInterface(iid, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  TBlockingDispatch object_;
};

TFactory factory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                          void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, kClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, out);
}

// Never unloaded: a caller may be stuck inside.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
