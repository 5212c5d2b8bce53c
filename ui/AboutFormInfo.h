#pragma once
// The facts the about window shows: the author and contact addresses (kAuthor,
// kSupportEmail and kWebSite, from the program's facts), the copied version line and
// the distribution terms.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/uVersion.h"

inline constexpr const char* kTranslatorDesignCaption = "#Translator#";

// "Zembra 2.1 (2016-04-28)": what a right click on the header copies.
std::string AboutCopyLine();
// "Version: 2.1" and "Date: 2016-04-28" from the labels' design captions.
std::string AboutVersionText(std::string_view designCaption);
std::string AboutDateText(std::string_view designCaption);
// The translator row: a translation's caption as it stands, empty (no row) while it is
// the untranslated placeholder (first character "#").
std::string TranslatorText(std::string_view caption);
// The shell target that opens a new mail to the support address about Zembra.
std::string SupportMailTarget();
// The links' colour (0x00BBGGRR): the system's link colour where it reads on the window's
// face (a contrast ratio of 3 or more; some themes make it a hover grey), else the
// selection colour, else the text colour.
inline constexpr double kLinkMinContrast = 3.0;
std::uint32_t LinkColorOn(std::uint32_t face, std::uint32_t hotLight, std::uint32_t highlight, std::uint32_t text);
// The distribution terms, lines ended by CR LF for the read-only memo.
std::string LicenseText();
