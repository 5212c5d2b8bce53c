#include "ui/AboutForm_win.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "app/uConfig.h"
#include "base/uFillText.h"
#include "base/uResStrings_win.h"
#include "ui/AboutFormInfo.h"
#include "ui/forms_res.h"

namespace {
// Design pixels at 96 DPI, scaled to the window's DPI where used.
constexpr int kHeaderHeight = 97;
constexpr int kClientHeight = 337;
constexpr int kPictureSize = 81;
constexpr int kPictureX = 24, kPictureY = 8;
constexpr int kTitleFontHeight = 32;
// Posted to itself after each showing. From WM_APP up: numbers from WM_USER up are the
// dialog manager's own (WM_USER + 1 is DM_SETDEFID).
constexpr UINT kShown = WM_APP + 1;
}  // namespace

bool TForm_About::Create(HINSTANCE instance) {
  return TSideDialog::Create(instance, host_.Handle(), IDD_ABOUT);
}

int TForm_About::HeaderHeight() const { return Px(kHeaderHeight); }

void TForm_About::OnCreate() {
  // 337 x 337 pixels: the white header, five caption/value rows, the terms at the bottom.
  SetClientSize(337, kClientHeight);
  Place(IDC_LABEL_TITLE, 128, 16, 200, 38);
  Place(IDC_LABEL_VERSION, 128, 56, 200, 16);
  Place(IDC_LABEL_DATE, 128, 72, 200, 16);
  const int captions[] = {IDC_ABOUT_CAPTION_AUTHOR, IDC_ABOUT_CAPTION_EMAIL, IDC_ABOUT_CAPTION_WEBSITE,
                          IDC_ABOUT_CAPTION_TRANSLATION, IDC_ABOUT_CAPTION_SETTINGS};
  const int values[] = {IDC_LABEL_AUTHOR, IDC_LABEL_EMAIL, IDC_LABEL_WEBSITE, IDC_LABEL_TRANSLATOR,
                        IDC_LABEL_SETTINGS};
  // Without a translation there is no translator row; the rows below it move up.
  const std::wstring translator =
      Widen(TranslatorText(Narrow(ResString(IDS_TRANSLATOR, Widen(kTranslatorDesignCaption).c_str()))));
  for (int i = 0, row = 0; i < 5; ++i) {
    if (values[i] == IDC_LABEL_TRANSLATOR && translator.empty()) {
      ::ShowWindow(Item(captions[i]), SW_HIDE);
      ::ShowWindow(Item(values[i]), SW_HIDE);
      continue;
    }
    Place(captions[i], 32, 104 + 22 * row, 78, 16);
    Place(values[i], 112, 104 + 22 * row, 215, 16);
    ++row;
  }
  // The terms inset from the edges, above the Close button.
  Place(IDC_MEMO_LICENSE, 8, 216, 337 - 16, kClientHeight - 216 - 39);
  Place(IDCANCEL, 337 - 8 - 75, kClientHeight - 31, 75, 23);
  ::SendMessageW(Handle(), DM_SETDEFID, IDCANCEL, 0);

  boldFont_ = SetBoldFont({IDC_ABOUT_CAPTION_AUTHOR, IDC_ABOUT_CAPTION_EMAIL, IDC_ABOUT_CAPTION_WEBSITE,
                           IDC_ABOUT_CAPTION_TRANSLATION, IDC_ABOUT_CAPTION_SETTINGS});

  picture_.reset(static_cast<HICON>(
      ::LoadImageW(Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, Px(kPictureSize), Px(kPictureSize), 0)));

  ::SetWindowTextW(Item(IDC_LABEL_TITLE), kProgramTitle);
  ::SetWindowTextW(Item(IDC_LABEL_VERSION),
                   Widen(AboutVersionText(Narrow(WindowTextOf(Item(IDC_LABEL_VERSION))))).c_str());
  ::SetWindowTextW(Item(IDC_LABEL_DATE),
                   Widen(AboutDateText(Narrow(WindowTextOf(Item(IDC_LABEL_DATE))))).c_str());
  ::SetWindowTextW(Item(IDC_LABEL_AUTHOR), Widen(kAuthor).c_str());
  ::SetWindowTextW(Item(IDC_LABEL_TRANSLATOR), translator.c_str());
  ::SetWindowTextW(Item(IDC_LABEL_EMAIL), Widen(kSupportEmail).c_str());
  ::SetWindowTextW(Item(IDC_LABEL_WEBSITE), Widen(kWebSite).c_str());
  ShowSettingsFile();
}

void TForm_About::ShowSettingsFile() {
  // The label shortens a long path in its middle; its tip gives the whole of it.
  const std::wstring file = ConfigFileName;
  HWND label = Item(IDC_LABEL_SETTINGS);
  ::SetWindowTextW(label, file.c_str());
  HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               Instance(), nullptr);
  if (!tip) return;  // the label still shows the path; the window owns and ends the tip
  tipText_ = FillText(ResString(IDS_ABOUT_SETTINGS_TIP, L"Your settings are kept in %s"), {file});
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = Handle();
  info.uId = reinterpret_cast<UINT_PTR>(label);
  info.lpszText = tipText_.data();
  ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 600);
}

void TForm_About::OnShow() {
  if (!titleFont_) {
    // The dialog's own face, large.
    LOGFONTW lf{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    lf.lfHeight = -Px(kTitleFontHeight);
    lf.lfWidth = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = DEFAULT_QUALITY;
    titleFont_.reset(::CreateFontIndirectW(&lf));
  }
  ::SendMessageW(Item(IDC_LABEL_TITLE), WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_.get()), TRUE);
  ::SetWindowTextW(Item(IDC_LABEL_TITLE), kProgramTitle);
  HWND memo = Item(IDC_MEMO_LICENSE);
  ::SetWindowTextW(memo, Widen(LicenseText()).c_str());
  ::SendMessageW(memo, EM_SETSEL, 0, 0);
  ::SendMessageW(memo, WM_VSCROLL, SB_TOP, 0);
  ::PostMessageW(Handle(), kShown, 0, 0);
}

bool TForm_About::CopyVersionLine() {
  const std::wstring line = Widen(AboutCopyLine());
  if (!::OpenClipboard(Handle())) return false;
  ::EmptyClipboard();
  const size_t bytes = (line.size() + 1) * sizeof(wchar_t);
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool ok = false;
  if (mem) {
    if (void* p = ::GlobalLock(mem)) {
      std::memcpy(p, line.c_str(), bytes);
      ::GlobalUnlock(mem);
      // On success the clipboard owns the memory.
      ok = ::SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    }
    if (!ok) ::GlobalFree(mem);
  }
  ::CloseClipboard();
  return ok;
}

void TForm_About::PaintHeader(HDC dc) {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  RECT header{0, 0, client.right, HeaderHeight()};
  ::FillRect(dc, &header, whiteBrush_.get());
  RECT line{0, HeaderHeight() - 1, client.right, HeaderHeight()};
  ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_BTNSHADOW));
  if (picture_)
    ::DrawIconEx(dc, Px(kPictureX), Px(kPictureY), picture_.get(), Px(kPictureSize), Px(kPictureSize), 0, nullptr,
                 DI_NORMAL);
}

bool TForm_About::InHeader(HWND control) const {
  const int id = ::GetDlgCtrlID(control);
  return id == IDC_LABEL_TITLE || id == IDC_LABEL_VERSION || id == IDC_LABEL_DATE;
}

bool TForm_About::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (msg) {
    case WM_PAINT: {
      PaintScope paint(Handle());
      PaintHeader(paint.dc());
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      const int id = ::GetDlgCtrlID(control);
      if (InHeader(control)) {
        ::SetBkColor(dc, RGB(255, 255, 255));
        result = reinterpret_cast<INT_PTR>(whiteBrush_.get());
        return true;
      }
      if (id == IDC_LABEL_EMAIL || id == IDC_LABEL_WEBSITE) {
        // The system's link colour, which high-contrast schemes set too.
        ::SetTextColor(dc, LinkColorOn(::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_HOTLIGHT),
                                       ::GetSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_BTNTEXT)));
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        result = reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
        return true;
      }
      return false;
    }
    case WM_SETCURSOR: {
      const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
      if (id == IDC_LABEL_EMAIL || id == IDC_LABEL_WEBSITE) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        result = TRUE;
        return true;
      }
      return false;
    }
    case WM_RBUTTONUP:
      if (static_cast<short>(HIWORD(lParam)) < HeaderHeight()) CopyVersionLine();
      return true;
    case WM_COMMAND:
      // STN_CLICKED is 0, as is BN_CLICKED: only the two links' clicks are taken here,
      // so that IDCANCEL still reaches the dialog base and hides the window.
      if (HIWORD(wParam) == STN_CLICKED && LOWORD(wParam) == IDC_LABEL_EMAIL) {
        host_.OpenDocument(Widen(SupportMailTarget()));
        return true;
      }
      if (HIWORD(wParam) == STN_CLICKED && LOWORD(wParam) == IDC_LABEL_WEBSITE) {
        host_.OpenDocument(Widen(kWebSite));
        return true;
      }
      return false;
    default:
      if (msg == kShown) {
        // The Close button, the window's default, takes the keys.
        ::SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDCANCEL)), TRUE);
        return true;
      }
      return false;
  }
}
