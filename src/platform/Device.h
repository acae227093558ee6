#pragma once
// Device: application-level switches. Vibration is recorded (felt only on a phone, and
// only while enabled); reachability is a setting that tests and tools can change.
#include <cstddef>
#include <deque>

namespace velto {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalArea };

class Device {
 public:
  // How many vibrations there were and the last few of them (milliseconds), so that a
  // long session does not grow the record without bound.
  class VibrationRecord {
   public:
    static constexpr std::size_t kKept = 16;
    void Add(int milliseconds) {
      ++count_;
      recent_.push_back(milliseconds);
      if (recent_.size() > kKept) recent_.pop_front();
    }
    long count() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The kept ones, oldest first; at most kKept.
    const std::deque<int>& recent() const { return recent_; }
    std::size_t size() const { return recent_.size(); }
    int back() const { return recent_.back(); }

   private:
    long count_ = 0;
    std::deque<int> recent_;
  };

  int targetFrameRate = -1;
  bool screenNeverSleeps = false;
  bool multiTouchEnabled = true;
  Reachability reachability = Reachability::ViaLocalArea;
  bool vibrationEnabled = true;
  bool isMobile = false;
  // The game allows it in play only: elsewhere a steering drag would tap the buttons below it.
  bool steeringKeysDrag = false;

  // Records the request; counts as felt only while enabled.
  void Vibrate(int milliseconds) {
    requests.Add(milliseconds);
    if (vibrationEnabled) felt.Add(milliseconds);
  }
  void Quit() { quitRequested = true; }

  VibrationRecord requests;
  VibrationRecord felt;
  bool quitRequested = false;
};

}  // namespace velto
