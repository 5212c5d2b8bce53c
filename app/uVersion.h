#pragma once
// The program's version facts.

#include <string>

constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 1;
constexpr int kBuildYear = 2016;
constexpr int kBuildMonth = 4;
constexpr int kBuildDay = 28;
constexpr const char* kProgramName = "Zembra";  // the application title

std::string ProgramVersion();  // "2.1"
std::string BuildDateText();   // "2016-04-28"
