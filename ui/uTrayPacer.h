#pragma once
// When the tray's picture goes to the shell. Each picture sent makes the shell redraw the
// notification area, which costs more than everything else a sample does; the tip is
// cheap and goes whenever it changes. The picture goes at once when the last one went at
// least kMinIntervalMs ago, otherwise it waits: the next sample or a timer sends the
// newest waiting picture when the interval is over, so a change is never left unsent for
// longer. Free of the platform: the caller passes the time in milliseconds.

#include <cstdint>
#include <optional>

class TTrayPicturePacer {
 public:
  static constexpr std::uint64_t kMinIntervalMs = 1000;

  // The picture a sample shows. True when it is to be sent now (it then counts as sent);
  // otherwise it waits when it differs from the one sent, and a picture equal to the sent
  // one drops any waiting one.
  bool Offer(int picture, std::uint64_t nowMs);
  // The timer's question: the waiting picture when its time has come (it then counts as
  // sent), none otherwise.
  std::optional<int> Due(std::uint64_t nowMs);
  bool Waiting() const { return waiting_.has_value(); }
  // Milliseconds until the waiting picture may go (0 when it may go now).
  std::uint64_t WaitMs(std::uint64_t nowMs) const;
  // The shell's picture is unknown (a new icon list, an icon put back): the next offered
  // picture goes at once.
  void Reset();

 private:
  void MarkSent(int picture, std::uint64_t nowMs);

  std::optional<int> sent_;
  std::optional<int> waiting_;
  std::uint64_t sentAtMs_ = 0;
};
