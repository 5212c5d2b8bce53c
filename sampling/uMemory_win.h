#pragma once
// The system's memory status (Win32).

#include <string>

#include "sampling/uMemory.h"

// Physical memory, or the commit limit and its uncommitted part. Never raises; a failing
// or missing GlobalMemoryStatusEx gives the failed reading.
MemoryStatus ReadMemoryStatus(bool physical);
// ReadMemoryStatus into the memory figures of `sample`.
void SampleMemory(bool physical, ResourceSample& sample);
// The user's decimal separator (LOCALE_SDECIMAL) in UTF-8; "." when it cannot be read.
std::string LocaleDecimalSeparator();
