#include "app/uVersion.h"

#include <cstdio>

std::string ProgramVersion() {
  return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);
}

std::string BuildDateText() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", kBuildYear, kBuildMonth, kBuildDay);
  return buf;
}
