#include "base/uHandlerErrors_win.h"

#include <atomic>
#include <string>

#include "base/base_res.h"
#include "base/uDialogs_win.h"
#include "base/uFillText.h"
#include "base/uResStrings_win.h"

namespace {

// The GUI thread is the one that runs window procedures, but a window of another thread
// may reach these too.
std::atomic<unsigned> gCaught{0};
std::atomic<bool> gShown{false};
std::atomic<bool> gSessionEnding{false};

bool SessionEnding(UINT msg) {
  return gSessionEnding.load() || msg == WM_QUERYENDSESSION || msg == WM_ENDSESSION ||
         ::GetSystemMetrics(SM_SHUTTINGDOWN) != 0;
}

}  // namespace

void NoteSessionMessage(UINT msg, WPARAM wParam) noexcept {
  if (msg == WM_QUERYENDSESSION) {
    gSessionEnding.store(true);
  } else if (msg == WM_ENDSESSION) {
    gSessionEnding.store(wParam != 0);
  }
}

void ReportHandlerException(UINT msg, const char* what) noexcept {
  gCaught.fetch_add(1);
  try {
    const std::wstring detail = what && *what ? Widen(what) : std::wstring(L"unknown error");
    const std::wstring line = L"Zembra: exception in the handler of message " +
                              std::to_wstring(msg) + L": " + detail + L"\n";
    ::OutputDebugStringW(line.c_str());
    // No blocking box while the session ends (the first error after a cancelled log-off
    // still shows one). A handler that throws again while the box shows (its modal loop
    // serves the windows) only writes to the debug output.
    if (SessionEnding(msg) || gShown.exchange(true)) return;
    MessageDlg(FillText(ResString(IDS_HANDLER_ERROR, L"Zembra met an internal error and goes on "
                                                     L"running:\r\r%s\r\rFurther errors of this "
                                                     L"kind are not shown."),
                        {detail}),
               TMsgDlgType::Error, mbOK);
  } catch (...) {
    // Out of memory while reporting: the count above is all that is left.
  }
}

unsigned HandlerExceptionCount() noexcept { return gCaught.load(); }

void ResetHandlerExceptionReport() noexcept {
  gShown.store(false);
  gSessionEnding.store(false);
}
