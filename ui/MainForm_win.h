#pragma once
// The main window as the program's entry sees it.

#include <windows.h>

class TForm_Main {
 public:
  // Runs the creation steps (the settings are loaded here) and shows the window unless
  // tray mode is on.
  static TForm_Main* Create(HINSTANCE instance);
  HWND Handle() const { return hwnd_; }
  // Called by the message loop for every message before dispatch; true = handled.
  bool PreTranslateMessage(MSG* msg);

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  void Show();

  HWND hwnd_ = nullptr;
};

extern TForm_Main* Form_Main;
