/*
 * Tells whether a desktop machine is online, passes rumble requests on and opens web addresses
 * through hooks handed in at construction. The online answer is a fixed override or a scan of the
 * network interfaces, whose result a const query keeps for up to a second. An address must pass
 * the static check before the browser hook receives it.
 */
#include "platform/desktop/desktop_device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"

namespace platform::desktop {

namespace {

// prefix has to be lower case, since only s is folded.
bool starts_with_ci(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// A link-local IPv6 address alone (fe80::/10) reaches no further than the cable.
bool usable_address(const sockaddr* addr) {
  if (!addr) return false;
  if (addr->sa_family == AF_INET) return true;
  if (addr->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(addr);
    const unsigned char* b = v6->sin6_addr.s6_addr;
    // The mask keeps the top two bits of the second byte, so fe80 to febf count as link-local:
    // 0xbf & 0xc0 is 0x80, while 0xc0 stays 0xc0 and passes.
    return !(b[0] == 0xfe && (b[1] & 0xc0) == 0x80);
  }
  return false;
}

// The address as it may appear in a log line: control characters would forge lines of their own.
std::string printable(const std::string& text) {
  std::string out = text.substr(0, 200);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

DesktopDevice::DesktopDevice(std::string package_id, std::optional<bool> online_override,
                             Hooks hooks)
    : package_id_(std::move(package_id)),
      online_override_(online_override),
      hooks_(std::move(hooks)) {}

Reachability DesktopDevice::reachability() const {
  if (online_override_)
    return *online_override_ ? Reachability::ViaLocalArea : Reachability::NotReachable;
  const auto now = std::chrono::steady_clock::now();
  // Empty until the first scan, so cached_at_ decides nothing before it holds a real time.
  if (!cached_online_ || now - cached_at_ > std::chrono::seconds(1)) {
    cached_online_ = interfaces_online();
    cached_at_ = now;
  }
  return *cached_online_ ? Reachability::ViaLocalArea : Reachability::NotReachable;
}

bool DesktopDevice::interfaces_online() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool online = false;
  // One interface can have several entries, one per address, and a single usable one is enough.
  // Finding it ends the loop through its condition, so the list is still freed.
  for (const ifaddrs* i = list; i && !online; i = i->ifa_next) {
    const unsigned flags = i->ifa_flags;
    if (!(flags & IFF_UP) || (flags & IFF_LOOPBACK)) continue;
    online = usable_address(i->ifa_addr);
  }
  freeifaddrs(list);
  return online;
}

void DesktopDevice::vibrate() {
  // Calling an empty std::function would throw.
  if (hooks_.rumble) hooks_.rumble();
}

bool DesktopDevice::acceptable_url(const std::string& url) {
  std::size_t host_start = 0;
  if (starts_with_ci(url, "https://"))
    host_start = 8;
  else if (starts_with_ci(url, "http://"))
    host_start = 7;
  else
    return false;
  // No whitespace or control characters: the address goes to another program.
  const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
  if (!clean) return false;
  const std::size_t host_end = url.find_first_of("/?#", host_start);
  const std::string host = url.substr(
      host_start, host_end == std::string::npos ? std::string::npos : host_end - host_start);
  return !host.empty() && host.front() != '@' && host.front() != ':';
}

bool DesktopDevice::open_url(const std::string& url) {
  if (!acceptable_url(url)) {
    engine::log_line("open_url refused: not an http or https address: " + printable(url));
    return false;
  }
  if (!hooks_.open_browser) {
    engine::log_line("open_url: no browser to open " + printable(url));
    return false;
  }
  if (!hooks_.open_browser(url)) {
    engine::log_line("open_url: the browser did not open " + printable(url));
    return false;
  }
  return true;
}

}  // namespace platform::desktop
