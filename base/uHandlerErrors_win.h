#pragma once
// What the window procedures do with an exception that leaves a message handler: the
// window bases (`TWindowBase`, `TSideDialog`) catch it at their procedure, report it here
// and answer the message with its default, so that the program goes on serving its
// windows. An exception must never cross a system frame: the 32-bit build cannot unwind
// through one and ends the process.
//
// Reported once per process: the first time with a message box (the debug output
// instead while the session ends, where a blocking box must not appear), after that
// only to the debug output.

#include <windows.h>

// Called by the window procedures for every message before its handler runs: notes a
// log-off or shut-down in progress (WM_QUERYENDSESSION until WM_ENDSESSION(FALSE)).
void NoteSessionMessage(UINT msg, WPARAM wParam) noexcept;

// Reports an exception caught around the handler of `msg`; `what` is its text, null for
// one that is no std::exception. Never throws.
void ReportHandlerException(UINT msg, const char* what) noexcept;

// How many exceptions the window procedures have caught in this process.
unsigned HandlerExceptionCount() noexcept;

// Tests only: the next exception shows its box again, as the first in a process does.
void ResetHandlerExceptionReport() noexcept;
