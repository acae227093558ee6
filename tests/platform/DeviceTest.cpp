// Device: the vibration record stays small however long a session runs.
#include <gtest/gtest.h>

#include "platform/Device.h"

namespace velto {
namespace {

TEST(DeviceTest, VibrationRecordKeepsACountAndOnlyTheLastFew) {
  Device device;
  for (int i = 1; i <= 100000; ++i) {
    device.vibrationEnabled = i % 2 == 0;
    device.Vibrate(i);
  }
  EXPECT_EQ(device.requests.count(), 100000);
  EXPECT_EQ(device.felt.count(), 50000);
  ASSERT_EQ(device.requests.size(), Device::VibrationRecord::kKept);
  EXPECT_EQ(device.requests.recent().front(), 100000 - 15);
  EXPECT_EQ(device.requests.back(), 100000);
  EXPECT_EQ(device.felt.back(), 100000);
  EXPECT_TRUE(Device{}.felt.empty());
}

}  // namespace
}  // namespace velto
