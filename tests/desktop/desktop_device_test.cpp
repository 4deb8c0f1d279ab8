#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "platform/desktop/desktop_device.h"

namespace {

using platform::Reachability;
using platform::desktop::DesktopDevice;

struct UrlCase {
  const char* url;
  bool opened;
};

class OpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OnlyWebAddressesReachTheBrowser) {
  const UrlCase c = GetParam();
  std::vector<std::string> opened;
  DesktopDevice device("com.example.game", false, {nullptr, [&](const std::string& url) {
                                                     opened.push_back(url);
                                                     return true;
                                                   }});
  engine::LogCapture log;
  EXPECT_EQ(device.open_url(c.url), c.opened) << c.url;
  EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.url;
  if (!c.opened) {
    EXPECT_TRUE(log.contains("open_url refused")) << c.url;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrl,
    ::testing::Values(UrlCase{"https://example.com/privacy", true},
                      UrlCase{"http://example.com", true},
                      UrlCase{"HTTPS://EXAMPLE.COM/?a=1#x", true},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"mailto:someone@example.com", false}, UrlCase{"https://", false},
                      UrlCase{"https:///path", false}, UrlCase{"https://exa mple.com", false},
                      UrlCase{"https://example.com/\n--flag", false}, UrlCase{"", false},
                      UrlCase{"example.com", false}));

TEST(DesktopDevice, ARefusedAddressCannotForgeLogLines) {
  DesktopDevice device("id", false, {});
  engine::LogCapture log;
  device.open_url("ftp://x\nVORNE fake line");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
}

TEST(DesktopDevice, ABrowserThatFailsIsReportedAsNotOpened) {
  DesktopDevice device("id", false, {nullptr, [](const std::string&) { return false; }});
  engine::LogCapture log;
  EXPECT_FALSE(device.open_url("https://example.com"));
  EXPECT_TRUE(log.contains("did not open"));
}

TEST(DesktopDevice, OnlineAndOfflineOverrideWhatTheMachineSays) {
  EXPECT_EQ(DesktopDevice("id", true, {}).reachability(), Reachability::ViaLocalArea);
  EXPECT_EQ(DesktopDevice("id", false, {}).reachability(), Reachability::NotReachable);
  const DesktopDevice machine("id", std::nullopt, {});
  EXPECT_EQ(machine.online(), DesktopDevice::interfaces_online());
}

TEST(DesktopDevice, VibrationRumblesWhenAControllerIsThereAndNothingElse) {
  int rumbles = 0;
  DesktopDevice with("id", false, {[&] { ++rumbles; }, nullptr});
  with.vibrate();
  EXPECT_EQ(rumbles, 1);
  DesktopDevice without("id", false, {});
  without.vibrate();  // no hook: nothing happens, nothing breaks
  EXPECT_EQ(without.package_id(), "id");
}

}  // namespace
