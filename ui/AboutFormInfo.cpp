#include "ui/AboutFormInfo.h"

#include "ui/uContrast.h"

#include "app/uVersion.h"

std::string AboutCopyLine() {
  return std::string(kProgramName) + " " + ProgramVersion() + " (" + BuildDateText() + ")";
}

std::string AboutVersionText(std::string_view designCaption) {
  return std::string(designCaption) + " " + ProgramVersion();
}

std::string AboutDateText(std::string_view designCaption) {
  return std::string(designCaption) + " " + BuildDateText();
}

std::string TranslatorText(std::string_view caption) {
  if (caption.empty() || caption.front() == '#') return {};
  return std::string(caption);
}

std::string SupportMailTarget() {
  return std::string("mailto:") + kSupportEmail + "?subject=" + kProgramName;
}

std::string LicenseText() {
  // The copyright line is the version resource's.
  return std::string(kProgramName) + " is free software. " + kCopyrightText + ".\r\n"
         "\r\n"
         "Permission is granted to anyone to use, copy, modify and distribute this program, "
         "with or without changes, for any purpose and without fee, provided that this "
         "notice is kept with every copy.\r\n"
         "\r\n"
         "The program is provided \"as is\", without warranty of any kind, express or "
         "implied. In no event shall the authors be liable for any claim, damages or other "
         "liability arising from the use of the program.\r\n"
         "\r\n"
         "The runtime libraries linked into Zembra.exe come with their own notices; see "
         "Copyrights.txt.";
}

std::uint32_t LinkColorOn(std::uint32_t face, std::uint32_t hotLight, std::uint32_t highlight, std::uint32_t text) {
  for (std::uint32_t c : {hotLight, highlight})
    if (ContrastRatio(c, face) >= kLinkMinContrast) return c;
  return text;
}
