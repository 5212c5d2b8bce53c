#include "ui/uTrayPacer.h"

void TTrayPicturePacer::MarkSent(int picture, std::uint64_t nowMs) {
  sent_ = picture;
  sentAtMs_ = nowMs;
  waiting_.reset();
}

bool TTrayPicturePacer::Offer(int picture, std::uint64_t nowMs) {
  if (sent_ == picture) {
    waiting_.reset();
    return false;
  }
  if (!sent_ || WaitMs(nowMs) == 0) {
    MarkSent(picture, nowMs);
    return true;
  }
  waiting_ = picture;
  return false;
}

std::optional<int> TTrayPicturePacer::Due(std::uint64_t nowMs) {
  if (!waiting_ || WaitMs(nowMs) > 0) return std::nullopt;
  const int picture = *waiting_;
  MarkSent(picture, nowMs);
  return picture;
}

std::uint64_t TTrayPicturePacer::WaitMs(std::uint64_t nowMs) const {
  // A clock that went back (it never should) does not hold the picture for ever.
  if (!sent_ || nowMs < sentAtMs_) return 0;
  const std::uint64_t since = nowMs - sentAtMs_;
  return since >= kMinIntervalMs ? 0 : kMinIntervalMs - since;
}

void TTrayPicturePacer::Reset() {
  sent_.reset();
  waiting_.reset();
}
