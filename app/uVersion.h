#pragma once
// The program's version facts, title and addresses, all from the header that the build
// writes from CMakeLists.txt.

#include <string>

#include "zembra_facts.h"

constexpr int kVersionMajor = ZEMBRA_VERSION_MAJOR;
constexpr int kVersionMinor = ZEMBRA_VERSION_MINOR;
constexpr int kBuildYear = ZEMBRA_RELEASE_YEAR;
constexpr int kBuildMonth = ZEMBRA_RELEASE_MONTH;
constexpr int kBuildDay = ZEMBRA_RELEASE_DAY;
constexpr const char* kProgramName = ZEMBRA_TITLE;  // the application title
inline constexpr wchar_t kProgramTitle[] = L"" ZEMBRA_TITLE;
// The copyright holder and line, as the version resource has them.
inline constexpr const char* kAuthor = ZEMBRA_AUTHOR;
inline constexpr const char* kCopyrightText = ZEMBRA_COPYRIGHT_TEXT;

inline constexpr const char* kSupportEmail = ZEMBRA_SUPPORT_EMAIL;
inline constexpr const char* kWebSite = ZEMBRA_WEB_ADDRESS;
inline constexpr wchar_t kHelpAddress[] = L"" ZEMBRA_HELP_ADDRESS;
inline constexpr wchar_t kForumAddress[] = L"" ZEMBRA_FORUM_ADDRESS;

std::string ProgramVersion();  // "2.1"
std::string BuildDateText();   // "2016-04-28"
