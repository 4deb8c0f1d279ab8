/*
 * Checks the desktop device's web address filter, its online test and its rumble and browser
 * hooks, with no real browser or controller. It defines getifaddrs and freeifaddrs itself, so that
 * the device's calls land here and read whatever list laid_out points at. While laid_out is null,
 * both pass on to the system's own functions. The interface test sets the pointer just around the
 * calls it measures and clears it before judging them, so the other tests see the machine's real
 * interfaces.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <vector>

#include "engine/base/log.h"
#include "platform/desktop/desktop_device.h"

// The machine's interfaces, as a test lays them out; none laid out: the real ones.
namespace {
// Borrowed from the test that sets it, which must clear it before its vector dies. It must not
// change between a getifaddrs and the matching freeifaddrs, because the latter goes by it to tell
// whose memory the list is.
std::vector<ifaddrs>* laid_out = nullptr;
}  // namespace

extern "C" int getifaddrs(ifaddrs** list) {
  if (!laid_out) {
    // RTLD_NEXT looks past this definition to the next one in search order; calling getifaddrs by
    // name would call this function again without end.
    static const auto real = reinterpret_cast<int (*)(ifaddrs**)>(dlsym(RTLD_NEXT, "getifaddrs"));
    return real(list);
  }
  // The links are set at each call, when the vector is already filled and its elements no longer
  // move. Writing i + 1 < size() rather than i < size() - 1 keeps an empty vector from wrapping
  // round to a huge count.
  for (std::size_t i = 0; i + 1 < laid_out->size(); ++i)
    (*laid_out)[i].ifa_next = &(*laid_out)[i + 1];
  // An empty list is a success with a null head, so the caller must cope with no interface at all.
  if (!laid_out->empty()) laid_out->back().ifa_next = nullptr;
  *list = laid_out->empty() ? nullptr : laid_out->data();
  return 0;
}

extern "C" void freeifaddrs(ifaddrs* list) {
  // A laid-out list belongs to the test's vector; passing it to the system would free memory that
  // getifaddrs never allocated.
  if (laid_out) return;
  static const auto real = reinterpret_cast<void (*)(ifaddrs*)>(dlsym(RTLD_NEXT, "freeifaddrs"));
  real(list);
}

namespace {

using platform::Reachability;
using platform::desktop::DesktopDevice;

// opened is expected twice over: as open_url's result and as whether the browser hook was called
// at all.
struct UrlCase {
  const char* url;
  bool opened;
};

class OpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OnlyWebAddressesReachTheBrowser) {
  const UrlCase c = GetParam();
  std::vector<std::string> opened;
  // The hooks are the rumble, left null here, and the browser, which records the address and
  // claims success. A refused address must leave the record empty, not just return false.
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
    ::testing::Values(
        UrlCase{"https://example.com/privacy", true}, UrlCase{"http://example.com", true},
        UrlCase{"HTTPS://EXAMPLE.COM/?a=1#x", true}, UrlCase{"file:///etc/passwd", false},
        UrlCase{"javascript:alert(1)", false}, UrlCase{"mailto:someone@example.com", false},
        UrlCase{"https://", false}, UrlCase{"https:///path", false},
        UrlCase{"https://exa mple.com", false}, UrlCase{"https://example.com/\n--flag", false},
        UrlCase{"", false}, UrlCase{"example.com", false}, UrlCase{"https://@example.com", false},
        UrlCase{"https://:443/x", false}, UrlCase{"https://example.com\x7f", false},
        UrlCase{"http:/example.com", false}, UrlCase{"https:", false}, UrlCase{"http://a", true}));

TEST(DesktopDevice, ARefusedAddressCannotForgeLogLines) {
  DesktopDevice device("id", false, {});
  engine::LogCapture log;
  device.open_url("ftp://x\nVORNE fake line");
  // The ftp scheme gets the address refused and so logged. Its newline must not reach the log as
  // it is, or the text after it would read as an entry of its own.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
}

TEST(DesktopDevice, ABrowserThatFailsIsReportedAsNotOpened) {
  DesktopDevice device("id", false, {nullptr, [](const std::string&) { return false; }});
  engine::LogCapture log;
  EXPECT_FALSE(device.open_url("https://example.com"));
  EXPECT_TRUE(log.contains("did not open"));
  // With no browser hook the call fails with a message of its own, apart from that of a hook that
  // returned false.
  DesktopDevice no_browser("id", false, {});
  EXPECT_FALSE(no_browser.open_url("https://example.com"));
  EXPECT_TRUE(log.contains("no browser to open https://example.com"));
}

TEST(DesktopDevice, OnlineAndOfflineOverrideWhatTheMachineSays) {
  EXPECT_EQ(DesktopDevice("id", true, {}).reachability(), Reachability::ViaLocalArea);
  EXPECT_EQ(DesktopDevice("id", false, {}).reachability(), Reachability::NotReachable);
  // Without a forced state the answer depends on the machine running the test, so it is compared
  // with interfaces_online() and not with a fixed value.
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

struct Interface {
  unsigned flags;
  int family;  // AF_INET, AF_INET6, or 0 for no address at all
  const char* address;
};

// Link-local IPv6 is fe80::/10, fixed by its first ten bits, so the range runs from fe80 to febf.
// The neighbours fe40 and fec0 differ only in the top two bits of the second byte and must count
// as online. The last case shows that unusable interfaces do not end the search.
TEST(DesktopDevice, OnlineMeansAnInterfaceUpWithAnAddressBeyondTheCable) {
  const unsigned up = IFF_UP;
  const struct {
    const char* what;
    std::vector<Interface> interfaces;
    bool online;
  } cases[] = {
      {"no interface", {}, false},
      {"IPv4", {{up, AF_INET, "192.0.2.7"}}, true},
      {"IPv4 but down", {{0, AF_INET, "192.0.2.7"}}, false},
      {"loopback only", {{up | IFF_LOOPBACK, AF_INET, "127.0.0.1"}}, false},
      {"no address", {{up, 0, nullptr}}, false},
      {"IPv6 global", {{up, AF_INET6, "2001:db8::1"}}, true},
      {"IPv6 global with a second byte of 10xxxxxx", {{up, AF_INET6, "2a00:8000::1"}}, true},
      {"IPv6 link-local", {{up, AF_INET6, "fe80::1"}}, false},
      {"IPv6 link-local, the range's top", {{up, AF_INET6, "febf::1"}}, false},
      {"IPv6 just past link-local", {{up, AF_INET6, "fec0::1"}}, true},
      {"IPv6 just below link-local", {{up, AF_INET6, "fe40::1"}}, true},
      {"link-local first, IPv4 after",
       {{up, AF_INET6, "fe80::1"},
        {up | IFF_LOOPBACK, AF_INET, "127.0.0.1"},
        {up, AF_INET, "192.0.2.7"}},
       true},
  };
  for (const auto& c : cases) {
    // sockaddr_storage is large enough and aligned for both families. Both vectors get their full
    // size up front, since the list keeps pointers into the addresses.
    std::vector<sockaddr_storage> addresses(c.interfaces.size());
    std::vector<ifaddrs> list(c.interfaces.size());
    for (std::size_t i = 0; i < c.interfaces.size(); ++i) {
      const Interface& in = c.interfaces[i];
      std::memset(&list[i], 0, sizeof list[i]);
      list[i].ifa_flags = in.flags;
      if (in.family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&addresses[i]);
        v4->sin_family = AF_INET;
        ASSERT_EQ(inet_pton(AF_INET, in.address, &v4->sin_addr), 1);
      } else if (in.family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&addresses[i]);
        v6->sin6_family = AF_INET6;
        ASSERT_EQ(inet_pton(AF_INET6, in.address, &v6->sin6_addr), 1);
      }
      // The system may list an interface with a null address, so the family can be read only after
      // a null check.
      list[i].ifa_addr = in.family ? reinterpret_cast<sockaddr*>(&addresses[i]) : nullptr;
    }
    laid_out = &list;
    const bool online = DesktopDevice::interfaces_online();
    const Reachability seen = DesktopDevice("id", std::nullopt, {}).reachability();
    // Cleared before the expectations, so nothing they do sees the laid-out list, and before the
    // vector goes at the end of this round.
    laid_out = nullptr;
    EXPECT_EQ(online, c.online) << c.what;
    EXPECT_EQ(seen, c.online ? Reachability::ViaLocalArea : Reachability::NotReachable) << c.what;
  }
}

}  // namespace
