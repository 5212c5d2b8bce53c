#pragma once
// The side windows as the rest of the program sees them: owned by the entry point next to
// the widget, shown from the widget's menu and keys through ISideWindows, hidden (not
// destroyed) when closed.

#include <windows.h>

#include <array>
#include <memory>

class IWidgetHost;
class TSideDialog;

enum class TSideWindow { Settings, Statistics, About, Info };
inline constexpr int kSideWindowCount = 4;

// What the widget needs of the side windows.
class ISideWindows {
 public:
  // Shows the window (placed beside the widget the first time).
  virtual void Show(TSideWindow which) = 0;

 protected:
  ~ISideWindows() = default;
};

class TSideForms final : public ISideWindows {
 public:
  explicit TSideForms(HINSTANCE instance);
  ~TSideForms();
  TSideForms(const TSideForms&) = delete;
  TSideForms& operator=(const TSideForms&) = delete;

  // Creates the settings, statistics and about windows, hidden, owned by the widget and
  // reaching it through `host` only (the CPU information window on first use). A window
  // asked for before this is shown now.
  void Create(IWidgetHost& host);
  void Show(TSideWindow which) override;
  // Dialog keyboard navigation for the modeless side windows; true when `msg` was theirs.
  bool IsDialogMessage(MSG* msg);
  // Destroys them, before the widget that owns them goes.
  void Destroy();

 private:
  TSideDialog* Form(TSideWindow which) const;
  TSideDialog* Made(TSideWindow which);  // the CPU information window is made here

  HINSTANCE instance_;
  IWidgetHost* host_ = nullptr;  // set by Create
  std::array<std::unique_ptr<TSideDialog>, kSideWindowCount> forms_;
  std::array<bool, kSideWindowCount> placed_{};   // shown once, and so placed
  std::array<bool, kSideWindowCount> pending_{};  // asked for before Create
};
