#include "cpuinfo/InfoForm_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <utility>
#include <string>

#include "base/uDynCalls_win.h"
#include "base/uFillText.h"
#include "base/uResStrings_win.h"
#include "cpuinfo/InfoFormData.h"
#include "cpuinfo/uInfoPages.h"
#include "cpuinfo/uReadableUnits.h"
#include "cpuinfo/uSpeedCounterRows.h"
#include "cpuinfo/InfoForm_res.h"
#include "sampling/uPerfLibLive.h"
#include "sampling/uProcessorCounters.h"

namespace {
constexpr int kClientWidth = 537, kClientHeight = 508;
constexpr int kMargin = 8;
constexpr int kPageBorder = 8;
constexpr int kSplitterWidth = 5;
constexpr int kFeaturePanelHeight = 49;
constexpr int kHeaderPadding = 16;  // a column title's margins, both sides

// The property list's columns fitted to the page shown: the property column to its
// widest text and never narrower than its title, the value column to its widest value,
// and never narrower than the rest of the list, so that a long value (a signature, a
// cache line) is not cut.
void FitInformationColumns(HWND list, int headerPadding) {
  ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
  wchar_t title[64] = {};
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = title;
  col.cchTextMax = 64;
  ::SendMessageW(list, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
  const auto titleWidth = static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title)));
  const auto content = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
  const int property = std::max(content, titleWidth + headerPadding);
  ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, property);
  ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE);
  const auto value = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
  RECT client{};
  ::GetClientRect(list, &client);
  ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, std::max<int>({value, client.right - property, 40}));
}

// `px` turns a design length (pixels at 96 DPI) into the window's pixels.
template <class Px>
SIZE MinimumWindowSize(HWND dialog, Px px) {
  // Wide enough for the longer of the two bottom labels, a gap and the close button;
  // high enough for the page's tabs, the feature-set panel and a few rows of each list.
  int text = 0;
  WindowDc dc(dialog);
  for (int id : {IDC_INFO_LABEL_POWEREDBY, IDC_INFO_LABEL_VERSION}) {
    HWND label = ::GetDlgItem(dialog, id);
    // Measured in the label's own font, which the window chose after its creation.
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(dc.get(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    const std::wstring caption = WindowTextOf(label);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &extent);
    ::SelectObject(dc.get(), old);
    text = std::max<int>(text, extent.cx);
  }
  constexpr int kBottomStrip = kClientHeight - 8 - 457;  // below the page control
  constexpr int kLeastPage = 200;
  RECT frame{0, 0, std::max(px(8) + text + px(2 * kMargin + 75 + kMargin), px(300)),
             px(kMargin + kLeastPage + kBottomStrip)};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

int CALLBACK FontExists(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FontInstalled(const wchar_t* face) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  WindowDc dc(nullptr);
  ::EnumFontFamiliesExW(dc.get(), &lf, FontExists, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

bool HighContrastOn() {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof hc;
  return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

// The two feature marks: a red cross (image 0, unavailable), a green tick (image 1), on
// the list's own background; in high contrast both in the list's text colour (the
// shapes tell them apart).
UniqueBitmap DrawMark(bool available, int size) {
  TMemoryCanvas canvas(nullptr, size, size);
  if (!canvas) return {};
  const HDC dc = canvas.DC();
  {
    RECT all{0, 0, size, size};
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_WINDOW));
    // Designed at 16 pixels; strokes and insets grow with the size.
    const int a = std::max(3, size * 3 / 16), b = std::max(4, size / 4);
    const COLORREF ink = HighContrastOn() ? ::GetSysColor(COLOR_WINDOWTEXT)
                         : available      ? RGB(0, 160, 0)
                                          : RGB(200, 0, 0);
    UniquePen pen(::CreatePen(PS_SOLID, std::max(2, size / 8), ink));
    SelectScope selectPen(dc, pen.get());
    if (available) {
      ::MoveToEx(dc, a, size / 2, nullptr);
      ::LineTo(dc, size / 2 - 1, size - b);
      ::LineTo(dc, size - a, a);
    } else {
      ::MoveToEx(dc, b, b, nullptr);
      ::LineTo(dc, size - b, size - b);
      ::MoveToEx(dc, size - b, b, nullptr);
      ::LineTo(dc, b, size - b);
    }
  }
  return canvas.ReleaseBitmap();
}

// A text of the library as a caption: its control characters replaced first, since the
// brand and vendor strings are whatever the processor (or a virtual machine) says.
std::wstring Caption(const std::string& utf8) { return Widen(cx::PrintableText(utf8)); }

void SetItemText(HWND list, int row, int column, const std::wstring& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int AddRow(HWND list, const std::wstring& first, int image = -1) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
  item.iItem = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<wchar_t*>(first.c_str());
  item.iImage = image;
  return static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// The feature-set list opens as soon as the user types into it.
LRESULT CALLBACK AutoDropDown(HWND combo, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (msg == WM_CHAR && wParam >= L' ' && !::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0))
    ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(combo, AutoDropDown, 1);
  return ::DefSubclassProc(combo, msg, wParam, lParam);
}
}  // namespace

bool TForm_Info::Create(HINSTANCE instance, HWND owner) {
  return TSideDialog::Create(instance, owner, IDD_INFO);
}

void TForm_Info::ChooseFont() {
  const wchar_t* face = FontInstalled(L"Tahoma") ? L"Tahoma" : L"Arial";
  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(8, static_cast<int>(WindowDpi(Handle())), 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  font_.reset(::CreateFontIndirectW(&lf));
  ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  for (HWND child = ::GetWindow(Handle(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
}

void TForm_Info::AddColumn(HWND list, int index, const std::wstring& title, int width) {
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  col.pszText = const_cast<wchar_t*>(title.c_str());
  col.cx = Px(width);
  col.iSubItem = index;
  ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
}

void TForm_Info::MakeMarks() {
  const auto forDpi = dyn::GetSystemMetricsForDpi();
  const int imageSize = forDpi ? forDpi(SM_CXSMICON, WindowDpi(Handle())) : ::GetSystemMetrics(SM_CXSMICON);
  UniqueImageList marks(::ImageList_Create(imageSize, imageSize, ILC_COLOR24, 2, 0));
  for (bool available : {false, true}) {
    const UniqueBitmap mark = DrawMark(available, imageSize);
    ::ImageList_Add(marks.get(), mark.get(), nullptr);
  }
  // The list shares the image list (LVS_SHAREIMAGELISTS); the window frees it, after the
  // list has taken the new one.
  ::SendMessageW(Item(IDC_INFO_LVSTANDARD), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(marks.get()));
  ilAvailable_ = std::move(marks);
}

void TForm_Info::SetupControls() {
  HWND tabs = Item(IDC_INFO_PAGECONTROL);
  const UINT pages[] = {IDS_INFO_FEATURES_PAGE, IDS_INFO_EXPLORER_PAGE};
  const wchar_t* fallbacks[] = {L"Feature Sets", L"Processor Explorer"};
  for (int i = 0; i < 2; ++i) {
    std::wstring text = ResString(pages[i], fallbacks[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    ::SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }

  HWND sets = Item(IDC_INFO_CBACTIVESET);
  const UINT setNames[] = {IDS_INFO_SET_STANDARD, IDS_INFO_SET_STANDARDEX, IDS_INFO_SET_EXTENDED, IDS_INFO_SET_POWER};
  const wchar_t* setFallbacks[] = {L"Standard Features", L"Standard Feature Extensions", L"Extended Features",
                                   L"Advanced Power Management Features"};
  for (int i = 0; i < 4; ++i) {
    const std::wstring text = ResString(setNames[i], setFallbacks[i]);
    ::SendMessageW(sets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The later sets are named by the library's own texts (its STRINGTABLE rows).
  for (int type = 5; type <= static_cast<int>(cx::kLastFeatureSet); ++type) {
    const std::wstring text = Widen(cx::FeatureSetName(static_cast<cx::FeatureSetType>(type)));
    ::SendMessageW(sets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  ::SendMessageW(sets, CB_SETCURSEL, 0, 0);
  ::SetWindowSubclass(sets, AutoDropDown, 1, 0);

  MakeMarks();
  HWND standard = Item(IDC_INFO_LVSTANDARD);
  ::SendMessageW(standard, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  AddColumn(standard, 0, L"", 25);
  AddColumn(standard, 1, ResString(IDS_INFO_COL_INDEX, L"Index"), 60);
  AddColumn(standard, 2, ResString(IDS_INFO_COL_MNEMONIC, L"Mnemonic"), 90);
  AddColumn(standard, 3, ResString(IDS_INFO_COL_DESCRIPTION, L"Description"), 290);

  HWND information = Item(IDC_INFO_LVINFORMATION);
  ::SendMessageW(information, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  AddColumn(information, 0, ResString(IDS_INFO_COL_PROPERTY, L"Property"), 120);
  AddColumn(information, 1, ResString(IDS_INFO_COL_VALUE, L"Value"), 150);

  ::SendMessageW(Item(IDC_INFO_TVNAVIGATION), TVM_SETINDENT, Px(19), 0);
}

void TForm_Info::OnCreate() {
  SetClientSize(kClientWidth, kClientHeight);
  ChooseFont();
  SetupControls();
  BuildNavigationTree();
  cbActiveSetChange();
  ::SetWindowTextW(Item(IDC_INFO_LABEL_VERSION),
                   (WindowTextOf(Item(IDC_INFO_LABEL_VERSION)) + L" " + Widen(cx::cxCpu().Version()->AsVersion())).c_str());
  ShowPage(0);
  Layout();
  page_.Take(Item(IDC_INFO_PAGECONTROL));
}

void TForm_Info::BuildNavigationTree() {
  HWND tree = Item(IDC_INFO_TVNAVIGATION);
  BatchUpdateScope batch(tree);
  ::SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  const auto roots = cx::BuildInfoTree(cx::cxCpu());
  auto insert = [tree](auto& self, const cx::InfoNode& node, HTREEITEM parent) -> void {
    std::wstring text = Caption(node.caption);
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = text.data();
    ins.item.lParam = node.tag;
    auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    for (const auto& child : node.children) self(self, child, item);
    if (!node.children.empty()) ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  };
  for (const auto& root : roots) insert(insert, root, TVI_ROOT);
  auto first = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  // Selecting the first node fills the property list through the change notification.
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
  ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(first));
}

void TForm_Info::cbActiveSetChange() {
  HWND list = Item(IDC_INFO_LVSTANDARD);
  BatchUpdateScope batch(list);
  ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  const int setType = static_cast<int>(::SendMessageW(Item(IDC_INFO_CBACTIVESET), CB_GETCURSEL, 0, 0)) + 1;
  const TFeatureList features = FeatureListOf(cx::cxCpu(), setType);
  if (!features.Available) {
    ::SetWindowTextW(Item(IDC_INFO_LABEL_AVAILABLEFEATURES),
                     ResString(IDS_INFO_SET_UNAVAILABLE, L"Feature Set Un&available.").c_str());
    return;
  }
  ::SetWindowTextW(Item(IDC_INFO_LABEL_AVAILABLEFEATURES),
                   FillText(ResString(IDS_INFO_SET_AVAILABLE, L"&Available Features (%d):"),
                            {std::to_wstring(features.Count)}).c_str());
  for (const auto& f : features.Rows) {
    const int row = AddRow(list, L"", f.Available ? 1 : 0);
    SetItemText(list, row, 1, std::to_wstring(f.Bit));
    SetItemText(list, row, 2, Caption(f.Mnemonic));
    SetItemText(list, row, 3, Caption(f.Description));
  }
}

TForm_Info::TForm_Info() = default;
TForm_Info::~TForm_Info() = default;

void TForm_Info::tvNavigationChange(LPARAM tag) {
  HWND list = Item(IDC_INFO_LVINFORMATION);
  // Held from before the library is asked: a processor page measures the clock.
  BatchUpdateScope batch(list);
  auto rows = cx::InfoPageRows(cx::cxCpu(), static_cast<int>(tag));
  if (!rows) return;  // an item its group does not list: the page stays as it was
  if (cx::TakesSpeedCounterRows(static_cast<int>(tag))) {
    if (!speedCounters_) speedCounters_ = std::make_unique<TProcessorCounters>(DefaultPerfPlatform());
    if (const auto speed = cx::MeasureSpeedCounters(*speedCounters_, [] { ::Sleep(cx::kSpeedCounterSpanMs); }))
      for (cx::InfoRow& row : cx::SpeedCounterRows(static_cast<int>(tag), *speed)) rows->push_back(std::move(row));
  }
  ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (const auto& r : *rows) {
    const int row = AddRow(list, Caption(r.property));
    SetItemText(list, row, 1, Caption(cx::ReadableUnits(r.value)));
  }
  FitInformationColumns(list, Px(kHeaderPadding));
}

void TForm_Info::ShowPage(int page) {
  activePage_ = page;
  ::SendMessageW(Item(IDC_INFO_PAGECONTROL), TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  for (int id : {IDC_INFO_LABEL_FEATURESET, IDC_INFO_CBACTIVESET, IDC_INFO_LABEL_AVAILABLEFEATURES, IDC_INFO_LVSTANDARD})
    ::ShowWindow(Item(id), page == 0 ? SW_SHOW : SW_HIDE);
  for (int id : {IDC_INFO_TVNAVIGATION, IDC_INFO_LVINFORMATION})
    ::ShowWindow(Item(id), page == 1 ? SW_SHOW : SW_HIDE);
}

void TForm_Info::Layout() {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  const int cw = client.right, ch = client.bottom;
  // Design lengths go through Px; client sizes and the tab's display area are pixels.
  const int margin = Px(kMargin), border = Px(kPageBorder), splitter = Px(kSplitterWidth);
  const int panel = Px(kFeaturePanelHeight);
  auto place = [this](int id, int x, int y, int w, int h) {
    ::SetWindowPos(Item(id), nullptr, x, y, w > 0 ? w : 0, h > 0 ? h : 0, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // Anchored as designed: the page control to all four edges, the labels to the bottom
  // left, the close button to the bottom right.
  const int pageW = cw - 2 * margin, pageH = ch - margin - Px(kClientHeight - 8 - 457);
  HWND tabs = Item(IDC_INFO_PAGECONTROL);
  place(IDC_INFO_PAGECONTROL, margin, margin, pageW, pageH);
  RECT display{0, 0, pageW, pageH};
  ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  const int left = margin + display.left + border, top = margin + display.top + border;
  const int innerW = display.right - display.left - 2 * border;
  const int innerH = display.bottom - display.top - 2 * border;
  place(IDC_INFO_LABEL_FEATURESET, left, top + Px(4), Px(70), Px(14));
  place(IDC_INFO_CBACTIVESET, left + Px(72), top + Px(1), innerW - Px(72), Px(200));
  place(IDC_INFO_LABEL_AVAILABLEFEATURES, left, top + Px(34), innerW, Px(14));
  place(IDC_INFO_LVSTANDARD, left, top + panel, innerW, innerH - panel);
  const int tree = std::min(Px(treeWidth_), std::max(innerW - splitter - Px(20), Px(20)));
  place(IDC_INFO_TVNAVIGATION, left, top, tree, innerH);
  place(IDC_INFO_LVINFORMATION, left + tree + splitter, top, innerW - tree - splitter, innerH);
  FitInformationColumns(Item(IDC_INFO_LVINFORMATION), Px(kHeaderPadding));
  // The labels end before the close button, which the minimum size keeps clear of their text.
  const int closeLeft = cw - Px(kClientWidth - 454);
  const int labelW = std::min(Px(440), closeLeft - Px(kMargin + 8));
  place(IDC_INFO_LABEL_POWEREDBY, Px(8), ch - Px(kClientHeight - 472), labelW, Px(14));
  place(IDC_INFO_LABEL_VERSION, Px(8), ch - Px(kClientHeight - 488), labelW, Px(14));
  place(IDC_INFO_BUTTON_CLOSE, closeLeft, ch - Px(kClientHeight - 474), Px(75), Px(25));
  // Every control again, the list headers within them: a moved control's old pixels
  // and a header's old dividers would stay otherwise.
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool TForm_Info::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (msg) {
    case WM_SIZE:
      Layout();
      return true;
    case WM_GETMINMAXINFO: {
      const SIZE least = MinimumWindowSize(Handle(), [this](int design) { return Px(design); });
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
      return true;
    }
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: fonts, marks and layout at the new DPI.
      ChooseFont();
      MakeMarks();
      const RECT& r = *reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      Layout();
      return false;  // the dialog manager's own scaling runs too
    }
    case WM_CTLCOLORSTATIC: {
      // The labels on the page stand on its own background, not the dialog's.
      const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id != IDC_INFO_LABEL_FEATURESET && id != IDC_INFO_LABEL_AVAILABLEFEATURES) return false;
      result = page_.Paint(reinterpret_cast<HDC>(wParam));
      return true;
    }
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
      // A colour scheme chosen (high contrast on or off): the page colour and the marks.
      page_.Take(Item(IDC_INFO_PAGECONTROL));
      MakeMarks();
      ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      return false;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result);
    case WM_COMMAND: return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_SETCURSOR:
      return reinterpret_cast<HWND>(wParam) == Handle() && LOWORD(lParam) == HTCLIENT && OnSetCursor(result);
    case WM_LBUTTONDOWN: return OnSplitterDown(static_cast<short>(LOWORD(lParam)));
    case WM_MOUSEMOVE: return OnSplitterMove(static_cast<short>(LOWORD(lParam)));
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      OnSplitterEnd(msg == WM_LBUTTONUP);
      return false;
    default:
      return false;
  }
}

namespace {
// A message the dialog answers with TRUE.
bool Answer(INT_PTR& result) {
  result = TRUE;
  return true;
}
}  // namespace

bool TForm_Info::OnNotify(const NMHDR& hdr, INT_PTR& result) {
  if (hdr.idFrom == IDC_INFO_PAGECONTROL && hdr.code == TCN_SELCHANGE) {
    ShowPage(static_cast<int>(::SendMessageW(hdr.hwndFrom, TCM_GETCURSEL, 0, 0)));
    return true;
  }
  if (hdr.idFrom != IDC_INFO_TVNAVIGATION) return false;
  if (hdr.code == TVN_SELCHANGEDW) {
    tvNavigationChange(reinterpret_cast<const NMTREEVIEWW&>(hdr).itemNew.lParam);
    return true;
  }
  // The tree is read-only: no label editing.
  if (hdr.code == TVN_BEGINLABELEDITW) return Answer(result);
  return false;
}

bool TForm_Info::OnCommand(int id, int code) {
  if (id == IDC_INFO_BUTTON_CLOSE) {
    Hide();
    return true;
  }
  if (id == IDC_INFO_CBACTIVESET && code == CBN_SELCHANGE) {
    cbActiveSetChange();
    return true;
  }
  return false;
}

// --- the splitter: the gap between tree and property list, on the explorer page -------

RECT TForm_Info::TreeRect() const {
  RECT tree{};
  ::GetWindowRect(Item(IDC_INFO_TVNAVIGATION), &tree);
  ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&tree), 2);
  return tree;
}

RECT TForm_Info::SplitterRect() const {
  const RECT tree = TreeRect();
  return {tree.right, tree.top, tree.right + Px(kSplitterWidth), tree.bottom};
}

bool TForm_Info::OnSetCursor(INT_PTR& result) {
  if (activePage_ != 1) return false;
  POINT pt;
  ::GetCursorPos(&pt);
  ::ScreenToClient(Handle(), &pt);
  const RECT splitter = SplitterRect();
  if (!::PtInRect(&splitter, pt)) return false;
  ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
  return Answer(result);
}

bool TForm_Info::OnSplitterDown(int x) {
  if (activePage_ != 1) return false;
  const RECT splitter = SplitterRect();
  if (x >= splitter.left && x < splitter.right) {
    splitting_ = true;
    ::SetCapture(Handle());
  }
  return true;
}

bool TForm_Info::OnSplitterMove(int x) {
  if (!splitting_) return false;
  treeWidth_ = std::max(30, ::MulDiv(x - static_cast<int>(TreeRect().left), 96, static_cast<int>(WindowDpi(Handle()))));
  Layout();
  return true;
}

void TForm_Info::OnSplitterEnd(bool released) {
  if (!splitting_) return;
  splitting_ = false;
  if (released) ::ReleaseCapture();
}
