#pragma once
// The blocking automation object of the shutdown tests (BlockingAutomation_win.cpp): its
// class id and the event it signals when a caller is stuck in it.

// {6FAE5EE1-52B4-415D-B0C2-D8E1FE580E81}
inline constexpr wchar_t kBlockingAutomationClsid[] = L"{6FAE5EE1-52B4-415D-B0C2-D8E1FE580E81}";
// A manual-reset event that the object signals on entering a call that never returns.
inline constexpr wchar_t kBlockingAutomationEntered[] = L"ZembraBlockingAutomationEntered";
