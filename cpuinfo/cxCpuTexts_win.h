#pragma once
// The Windows side of the CPU library's texts (cxCpuTexts.h).

namespace cx {

// Library start-up on Windows: the texts from the executable's STRINGTABLE (a row the
// executable lacks, as in a command-line tool, keeps its English text) and the user's
// decimal and thousands separators.
void LoadCpuTextsFromResources();

}  // namespace cx
