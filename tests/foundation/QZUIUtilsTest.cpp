/*
 * Checks what the utility class says the device can open, call or text, by giving the simulated
 * device a set of facts and asking again after changing them.
 */
#include "foundation/QZUIUtils.h"
#include "platform/device/Device.h"
#include "support/PlatformTest.h"

using platform::device::Device;
using platform::device::DeviceFacts;

class QZUIUtilsTest : public PlatformTest {};

TEST_F(QZUIUtilsTest, AsksTheDeviceWhatItCanOpen) {
  DeviceFacts facts;
  facts.installedApplicationSchemes = {"Vaporden"};
  Device::currentDevice().setFacts(facts);
  EXPECT_TRUE(QZUIUtils::isSupportedURLSchema("https://example.com/a"));
  // The scheme is installed as "Vaporden" and asked for in lower case, so the match ignores case.
  // http and https count as supported without being listed.
  EXPECT_TRUE(QZUIUtils::isSupportedURLSchema("vaporden://status"));
  EXPECT_FALSE(QZUIUtils::isSupportedURLSchema("other://x"));
  EXPECT_FALSE(QZUIUtils::isSupportedURLSchema(""));
  EXPECT_FALSE(QZUIUtils::isSupportedURLSchema("not a url"));
  EXPECT_TRUE(QZUIUtils::isSupportedPhoneCall());
  EXPECT_TRUE(QZUIUtils::isSupportedSendSMS());
  EXPECT_TRUE(QZUIUtils::canSendTextViaMessageCompose());

  // Both flags are turned off together, so these checks don't tell which flag each question
  // depends on. Web links have to keep working without them.
  facts.canMakeCalls = false;
  facts.canSendText = false;
  Device::currentDevice().setFacts(facts);
  EXPECT_FALSE(QZUIUtils::isSupportedPhoneCall());
  EXPECT_FALSE(QZUIUtils::isSupportedSendSMS());
  EXPECT_FALSE(QZUIUtils::canSendTextViaMessageCompose());
  EXPECT_TRUE(QZUIUtils::isSupportedURLSchema("http://example.com"));
}
