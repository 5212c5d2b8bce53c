#pragma once
// Texts of the WMI client (portable, so that their form is testable anywhere).

#include <string>
#include <string_view>

inline constexpr const char* kProcessorSpeedQuery =
    "SELECT CurrentClockSpeed, MaxClockSpeed FROM Win32_Processor";

// "Failed to execute WMI query: <query>. Error: [<class>] <message, trimmed>"
std::string WmiQueryFailedMessage(std::string_view query, std::string_view errorClass,
                                  std::string_view errorMessage);
// "No WMI objects available to fetch for query: <query>"
std::string WmiNoObjectsMessage(std::string_view query);
// `text` without leading and trailing blanks and control characters.
std::string TrimBlanks(std::string_view text);
