#pragma once

// Loopback stand-ins for the game's remote services, for tests and for watching the whole chain:
//   POST /frontlink/api.php        the ad-ID server (form field "pkg_name")
//   GET  /remote-config            remote configuration: {"ids_gameseverlink":
//   "<base>/frontlink/api.php"} GET  /promo/top_games          the list of promoted games GET
//   /promo/detail?id=<game>   one game's banner details, with a picture of our own in Base64 GET
//   /redirect?to=<address>    a redirect to anywhere (for the HTTP client's tests)
// Each endpoint can misbehave on request; see the modes below.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin {

enum class Endpoint { AdId, RemoteConfig, PromoList, PromoDetail };

// Modes every endpoint knows: "normal", "status0", "notfound" (a 404 Not Found page), "notjson",
// "missing" (members left out), "wrongkinds", "deep" (JSON nested 100000 levels), "slow" (answers
// after 2 s), "trickle" (a byte a second), "endless" (a body that never ends), "oversized" (9 MiB),
// "gzipbomb" (64 KB of gzip that inflates to 64 MiB). The ad-ID server also: "off" (a full reply
// with "ads_status" "off"). Remote configuration also: "emptylink", "nolink". List also: "two"
// (two "top_games" objects), "thirty" (ten objects, thirty games), "huge" (20,000 objects, about
// 1 MB). Detail also: "several" (three "ads_detail" objects, the last with the real picture),
// "badbase64", "notimage", "hugeimage" (a PNG header of 30000 x 30000 pixels), "bigimage" (a PNG
// of 2048 x 2048 pixels).
const std::vector<std::string>& modes_of(Endpoint endpoint);

class StandInServer {
 public:
  // Listens on 127.0.0.1:port (0: any free port) from a thread of its own.
  explicit StandInServer(int port = 0);
  ~StandInServer();
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  bool listening() const;
  int port() const;
  // "http://127.0.0.1:<port>"
  std::string base() const;

  // False for a mode the endpoint does not know.
  bool set_mode(Endpoint endpoint, const std::string& mode);
  // The status of the endpoint's replies from now on, its body unchanged (misbehaving modes keep
  // their own).
  void set_status(Endpoint endpoint, int status);
  int requests(Endpoint endpoint) const;
  // The "pkg_name" values posted to the ad-ID server, and the content type of each post.
  std::vector<std::string> posted_packages() const;
  std::vector<std::string> posted_content_types() const;
  // The identifiers asked of the detail endpoint, in order of arrival.
  std::vector<std::string> detail_requests() const;

  // The promoted games: the first list object's, then the second's (mode "two").
  static const std::vector<std::string>& game_ids();

  // Ends every misbehaving reply and stops listening.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
