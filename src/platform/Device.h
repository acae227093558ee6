#pragma once
// Device: application-level switches. Vibration is recorded (felt only on a phone, and
// only while enabled); reachability is a setting that tests and tools can change.
#include <vector>

namespace velto {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalArea };

class Device {
 public:
  int targetFrameRate = -1;
  bool screenNeverSleeps = false;
  bool multiTouchEnabled = true;
  Reachability reachability = Reachability::ViaLocalArea;
  bool vibrationEnabled = true;
  bool isMobile = false;

  // Records the request; counts as felt only while enabled.
  void Vibrate(int milliseconds) {
    requests.push_back(milliseconds);
    if (vibrationEnabled) felt.push_back(milliseconds);
  }
  void Quit() { quitRequested = true; }

  std::vector<int> requests;
  std::vector<int> felt;
  bool quitRequested = false;
};

}  // namespace velto
