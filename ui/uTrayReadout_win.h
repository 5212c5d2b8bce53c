#pragma once
// The tray tip with its labels from the STRINGTABLE, so a translation can replace them.

#include <string>

std::wstring LocalTrayTipText(int cpu, int memory);
