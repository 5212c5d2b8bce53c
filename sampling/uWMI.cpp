#include "sampling/uWMI.h"

std::string TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string WmiQueryFailedMessage(std::string_view query, std::string_view errorClass,
                                  std::string_view errorMessage) {
  std::string m = "Failed to execute WMI query: ";
  m.append(query).append(". Error: [").append(errorClass).append("] ");
  m += TrimBlanks(errorMessage);
  return m;
}

std::string WmiNoObjectsMessage(std::string_view query) {
  return std::string("No WMI objects available to fetch for query: ").append(query);
}
