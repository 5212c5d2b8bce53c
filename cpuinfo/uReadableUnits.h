#pragma once
// Units as people read them, for the CPU information window and the report's text form:
// the library's values say "48.0 Kb", "2.6 Ghz" and "12-Way", which the TSV and JSON
// forms keep as they are (scripts read them); shown to a person they read "48.0 KB",
// "2.6 GHz" and "12-way". Only a unit after a number changes, never a word of a name.

#include <string>

namespace cx {

std::string ReadableUnits(std::string text);

}  // namespace cx
