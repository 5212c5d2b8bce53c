#pragma once
// The processors' current clock from the system's power information: one system call.

#include <vector>

class TPowerInformation {
 public:
  // The highest CurrentMhz of the processors; 0 when the call is not available or fails.
  double HighestCurrentMhz();

 private:
  std::vector<unsigned char> buffer_;  // one entry per processor, kept between calls
};
