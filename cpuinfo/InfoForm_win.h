#pragma once
// The CPU information window: the features of one feature set of the first processor,
// and a processor explorer (navigation tree beside a property list). Created on first
// use, then shown and hidden; tree and version label are built once.

#include <windows.h>

#include <memory>

#include "base/WinHandles_win.h"
#include "base/SideFormsDialog_win.h"
#include "base/uTabPage_win.h"

class TProcessorCounters;

class TForm_Info : public TSideDialog {
 public:
  TForm_Info();
  ~TForm_Info() override;  // (where TProcessorCounters is whole)
  bool Create(HINSTANCE instance, HWND owner);

 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnCreate() override;

 private:
  void ChooseFont();
  void SetupControls();
  void MakeMarks();
  void BuildNavigationTree();
  void ShowPage(int page);
  void Layout();
  void cbActiveSetChange();
  void tvNavigationChange(LPARAM tag);
  void AddColumn(HWND list, int index, const std::wstring& title, int width);
  bool OnNotify(const NMHDR& hdr, INT_PTR& result);
  bool OnCommand(int id, int code);
  // The splitter between tree and property list, in client coordinates.
  RECT TreeRect() const;
  RECT SplitterRect() const;
  bool OnSetCursor(INT_PTR& result);
  bool OnSplitterDown(int x);
  bool OnSplitterMove(int x);
  void OnSplitterEnd(bool released);

  UniqueFont font_;
  TTabPageBrush page_;  // behind the labels on the feature-set page
  UniqueImageList ilAvailable_;
  int activePage_ = 0;
  int treeWidth_ = 230;  // design units (pixels at 96 DPI)
  bool splitting_ = false;
  // The system's processor counters for the speed rows, made on the first page that
  // shows them; where the system has none they fail once and are not asked again.
  std::unique_ptr<TProcessorCounters> speedCounters_;
};
