/*
 * Runs a loopback HTTP server whose replies can be switched, endpoint by endpoint, from well
 * formed to broken in a chosen way. The constructor registers the routes, binds the port and
 * starts the listening thread. Each of the four service handlers asks mode() how to behave, which
 * also counts the request, lets misbehave() send the broken replies they share, and otherwise
 * builds its own JSON and sets the status. The caller's thread and the handlers meet in Impl,
 * where one mutex guards the settings and the request logs. An atomic flag cuts long replies
 * short, so that stop() can join the thread.
 */
#include "stand_in_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <zlib.h>

#include "game/services/IDValueStorage.h"
#include "png_writer.h"

namespace standin {

namespace {

// Packs three bytes into 24 bits and reads them back as four 6-bit digits, so "Man" becomes
// "TWFu". The casts to unsigned char matter where char is signed: a byte such as 0x89 would
// otherwise widen to a negative number and set the bits of its neighbours.
std::string base64(const std::string& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size because size() is unsigned: size() - 2 would wrap round for a string
  // of fewer than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const auto n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16 |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                   static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[n >> s & 63];
  }
  // One byte left gives two digits and "==", two give three digits and "=": "M" becomes "TQ==" and
  // "Ma" becomes "TWE=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// misbehave() answers seven of these; "normal", "status0", "missing", "wrongkinds" and "slow" are
// left to each handler. A name added here is accepted for every endpoint at once, but gets the
// normal body until some code tests for it.
const std::vector<std::string> kCommon = {"normal",  "status0",    "notfound",  "notjson",
                                          "missing", "wrongkinds", "deep",      "slow",
                                          "trickle", "endless",    "oversized", "gzipbomb"};

// 64 MiB of spaces, gzip-compressed once (about 64 KB on the wire).
const std::string& gzip_bomb() {
  // Built by the first request that needs it; C++ makes other threads wait for that one
  // initialisation, and later replies reuse the string.
  static const std::string bomb = [] {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own, to match
    // the "Content-Encoding: gzip" header sent with it.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    static const std::string block(1 << 20, ' ');
    std::string out;
    char buffer[1 << 16];
    // Rounds 0 to 63 feed one block of 1 MiB each; round 64 feeds nothing and only finishes the
    // stream, which writes out what zlib still holds and the gzip trailer.
    for (int i = 0; i <= 64; ++i) {
      const bool last = i == 64;
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
      z.avail_in = last ? 0 : static_cast<uInt>(block.size());
      // A completely filled buffer may mean more output is waiting, so deflate runs again until it
      // leaves room; by then it has also taken the whole block.
      do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
  }();
  return bomb;
}

// A 2048 x 2048 banner, made once: it takes a while to encode and to decode.
const std::string& big_png() {
  static const std::string png = banner_png(1, 2048, 2048);
  return png;
}

// The identifiers of the hostile lists' games, every one different.
std::string hostile_id(int n) { return "com_hostile_game" + std::to_string(n); }
// What the ad-ID server serves for each ad setting it sends (its members come from the game's own
// table, so a new setting is served as soon as the table has it).
std::string served_value(const game::AdSetting& s, const std::string& ads_status) {
  using game::IDValueStorage;
  // These four settings are picked by key before the name is looked at. The last three go out
  // unquoted, as JSON numbers.
  if (s.key == &IDValueStorage::Ads_Status) return quoted(ads_status);
  if (s.key == &IDValueStorage::Ads_Second) return "30";
  if (s.key == &IDValueStorage::Ads_Counter) return "3";
  if (s.key == &IDValueStorage::SplashAds_Counter) return "1";
  // The part before the first underscore picks the network; without an underscore, substr takes
  // the whole name. A member called "adx_splash" would be served "standin/exchange/splash".
  // "splash" is tested first, so it wins over "full" or "reward" in the same name.
  const std::string network = s.member.substr(0, s.member.find('_')) == "adx" ? "exchange" : "main";
  std::string unit = "banner";
  if (s.member.find("splash") != std::string_view::npos)
    unit = "splash";
  else if (s.member.find("full") != std::string_view::npos)
    unit = "interstitial";
  else if (s.member.find("reward") != std::string_view::npos)
    unit = "rewarded";
  return quoted("standin/" + network + "/" + unit);
}

// The reply's ad settings after "package_name": those at the top, then "data" with the rest.
std::string served_settings(const std::string& ads_status) {
  // Gathered in two strings because the table may mix the two groups, while the reply needs the
  // "data" members together.
  std::string top, data;
  for (const game::AdSetting& s : game::kAdSettings) {
    if (!s.fetched()) continue;
    std::string& to = s.in_data() ? data : top;
    // The top members follow "package_name", so each brings a comma in front; the first member of
    // "data" follows an opening brace and must not. The result looks like
    // ,"a":1,"b":2,"data":{"c":3,"d":4}.
    if (s.in_data() && !to.empty()) to += ",";
    if (!s.in_data()) to += ",";
    to += quoted(std::string(s.member)) + ":" + served_value(s, ads_status);
  }
  return top + R"(,"data":{)" + data + "}";
}

// Every setting at the top of the reply with a value of the other kind.
std::string wrong_kinds_at_top() {
  // A number becomes the string "ten" and anything else becomes true. Each member starts with a
  // comma, so the text has to follow another member, as it does after "status" in ad_id().
  std::string out;
  for (const game::AdSetting& s : game::kAdSettings)
    if (s.fetched() && !s.in_data())
      out += "," + quoted(std::string(s.member)) + ":" + (s.number() ? R"("ten")" : "true");
  return out;
}

}  // namespace

// set_mode() accepts just the names in these lists. They are static, so the returned reference
// stays valid after the call.
const std::vector<std::string>& modes_of(Endpoint endpoint) {
  static const auto with = [](std::vector<std::string> extra) {
    std::vector<std::string> all = kCommon;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  static const std::vector<std::string> ad_id = with({"off"});
  static const std::vector<std::string> remote = with({"emptylink", "nolink"});
  static const std::vector<std::string> list = with({"two", "thirty", "huge"});
  static const std::vector<std::string> detail =
      with({"several", "badbase64", "notimage", "hugeimage", "bigimage"});
  switch (endpoint) {
    case Endpoint::AdId:
      return ad_id;
    case Endpoint::RemoteConfig:
      return remote;
    case Endpoint::PromoList:
      return list;
    case Endpoint::PromoDetail:
      return detail;
  }
  return ad_id;
}

// The order counts: promo_list() takes entries 0 to 2 and 3 to 5 as its two objects, and
// promo_detail() uses an entry's position as its banner number. Fewer than six entries would make
// the second object read past the end.
const std::vector<std::string>& StandInServer::game_ids() {
  static const std::vector<std::string> ids = {
      "com_mosquitobite_flyswat",   "com_mosquitobite_antrun",   "com_mosquitobite_beehive",
      "com_mosquitobite_snailrace", "com_mosquitobite_frogjump", "com_mosquitobite_owlnight"};
  return ids;
}

// The mutex guards the maps and the vectors. port needs no lock, since it is set before the thread
// starts and not changed afterwards; stopping is atomic because the waiting loops poll it without
// the lock.
struct StandInServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = -1;
  std::atomic<bool> stopping{false};
  mutable std::mutex mutex;
  std::map<Endpoint, std::string> modes;
  std::map<Endpoint, int> counts;
  std::map<Endpoint, int> statuses;
  std::vector<std::string> packages;
  std::vector<std::string> content_types;
  std::vector<std::string> details;

  // Call it once per request, since it also counts. The count goes up before any reply is made, so
  // requests that end in a broken reply are included. The mode is returned as a copy, so a later
  // set_mode() does not alter a request already under way.
  std::string mode(Endpoint e) {
    std::lock_guard lock(mutex);
    ++counts[e];
    const auto it = modes.find(e);
    return it == modes.end() ? "normal" : it->second;
  }

  // The status a reply goes out with; 200 unless the test asked for another.
  int status(Endpoint e) {
    std::lock_guard lock(mutex);
    const auto it = statuses.find(e);
    return it == statuses.end() ? 200 : it->second;
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }

  // The misbehaviours every endpoint shares; false when the mode is the endpoint's own.
  bool misbehave(const std::string& mode, httplib::Response& res) {
    // True means the reply is settled and the handler must return at once, which is why
    // set_status() has no effect on these modes.
    if (mode == "notfound") {
      res.status = 404;
      res.set_content(
          "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>",
          "text/html");
    } else if (mode == "notjson") {
      res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
    } else if (mode == "deep") {
      res.set_content(std::string(100000, '[') + std::string(100000, ']'), "application/json");
    } else if (mode == "oversized") {
      res.set_content("{\"status\":\"1\",\"pad\":\"" + std::string(9u << 20, 'x') + "\"}",
                      "application/json");
    } else if (mode == "gzipbomb") {
      // The body is already compressed; this header is what makes the client inflate it.
      res.set_header("Content-Encoding", "gzip");
      res.set_content(gzip_bomb(), "application/json");
    } else if (mode == "trickle") {
      // The library calls the provider again and again after the handler has returned, so it
      // captures this and no locals. It never reports the body as done; it ends by returning
      // false, on stop() or when the client is gone.
      res.set_chunked_content_provider(
          "application/json", [this](std::size_t, httplib::DataSink& sink) {
            // One second in slices of 100 ms, so stop() is noticed within about a slice.
            for (int i = 0; i < 10 && !stopping; ++i)
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (stopping || !sink.is_writable()) return false;
            return sink.write(" ", 1);
          });
    } else if (mode == "endless") {
      res.set_chunked_content_provider("application/json",
                                       [this](std::size_t, httplib::DataSink& sink) {
                                         static const std::string block(64 * 1024, ' ');
                                         if (stopping || !sink.is_writable()) return false;
                                         return sink.write(block.data(), block.size());
                                       });
    } else {
      return false;
    }
    return true;
  }

  // Waits 20 times 100 ms, or less once stop() is called; the handler then goes on to build its
  // usual reply.
  void slow() {
    for (int i = 0; i < 20 && !stopping; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  void ad_id(const httplib::Request& req, httplib::Response& res) {
    const std::string m = mode(Endpoint::AdId);
    {
      // The lock has a block of its own because status() takes the same mutex later and would
      // deadlock if it were still held. Both lists grow under one lock, so entry i of each belongs
      // to the same post, and they do so before misbehave() can end the request.
      std::lock_guard lock(mutex);
      packages.push_back(req.get_param_value("pkg_name"));
      content_types.push_back(req.get_header_value("Content-Type"));
    }
    if (misbehave(m, res)) return;
    if (m == "slow") slow();
    const std::string package = req.get_param_value("pkg_name");
    std::string body;
    if (m == "status0") {
      body = R"({"status":"0","package_name":)" + quoted(package) + "}";
    } else if (m == "missing") {
      body = R"({"package_name":)" + quoted(package) + "}";
    } else if (m == "wrongkinds") {
      body = R"({"status":"1")" + wrong_kinds_at_top() + R"(,"data":[]})";
    } else {
      body = R"({"status":"1","package_name":)" + quoted(package) +
             served_settings(m == "off" ? "off" : "on") + "}";
    }
    res.set_content(body, "application/json");
    res.status = status(Endpoint::AdId);
  }

  void remote_config(httplib::Response& res) {
    const std::string m = mode(Endpoint::RemoteConfig);
    if (misbehave(m, res)) return;
    if (m == "slow") slow();
    std::string body;
    // "emptylink" keeps the key with an empty value, while "nolink" and "missing" leave the key
    // out. The normal link is built from base(), so it leads back to this server's own ad-ID route
    // on whatever port was bound.
    if (m == "emptylink")
      body = R"({"ids_gameseverlink":""})";
    else if (m == "nolink" || m == "missing")
      body = R"({"other_key":"x"})";
    else if (m == "wrongkinds")
      body = R"({"ids_gameseverlink":42})";
    else if (m == "status0")
      body = R"({"status":"0"})";
    else
      body = R"({"ids_gameseverlink":)" + quoted(base() + "/frontlink/api.php") + "}";
    res.set_content(body, "application/json");
    res.status = status(Endpoint::RemoteConfig);
  }

  void promo_list(httplib::Response& res) {
    const std::string m = mode(Endpoint::PromoList);
    if (misbehave(m, res)) return;
    if (m == "slow") slow();
    const auto& ids = game_ids();
    // Takes three neighbouring games, so first may be at most the number of games less three.
    const auto object = [&](int first) {
      return "{\"id1\":" + quoted(ids[first]) + ",\"id2\":" + quoted(ids[first + 1]) +
             ",\"id3\":" + quoted(ids[first + 2]) + "}";
    };
    std::string body;
    if (m == "status0")
      body = R"({"status":"0","top_games":[]})";
    else if (m == "missing")
      body = R"({"status":"1","top_games":[{"id1":"a","id2":"b"}]})";
    else if (m == "wrongkinds")
      body = R"({"status":"1","top_games":[{"id1":1,"id2":2,"id3":3}]})";
    else if (m == "two")
      body = "{\"status\":1,\"top_games\":[" + object(0) + "," + object(3) + "]}";
    else if (m == "thirty" || m == "huge")
      body = hostile_list(m == "thirty" ? 10 : 20000);
    else
      body = "{\"status\":1,\"top_games\":[" + object(0) + "]}";
    res.set_content(body, "application/json");
    res.status = status(Endpoint::PromoList);
  }

  // `objects` entries of three games each, no game twice.
  static std::string hostile_list(int objects) {
    std::string body = "{\"status\":1,\"top_games\":[";
    // Object i holds games 3i to 3i + 2, so object 1 has 3, 4 and 5; ten objects use numbers 0 to
    // 29 and 20,000 use 0 to 59,999.
    for (int i = 0; i < objects; ++i) {
      if (i) body += ",";
      body += "{\"id1\":" + quoted(hostile_id(3 * i)) +
              ",\"id2\":" + quoted(hostile_id(3 * i + 1)) +
              ",\"id3\":" + quoted(hostile_id(3 * i + 2)) + "}";
    }
    return body + "]}";
  }

  void promo_detail(const httplib::Request& req, httplib::Response& res) {
    const std::string m = mode(Endpoint::PromoDetail);
    const std::string id = req.get_param_value("id");
    {
      std::lock_guard lock(mutex);
      details.push_back(id);
    }
    if (misbehave(m, res)) return;
    if (m == "slow") slow();
    const auto& ids = game_ids();
    const auto found = std::find(ids.begin(), ids.end(), id);
    // A game outside game_ids(), such as one from the hostile lists, gets banner 0, but still
    // under the identifier it asked for.
    const int index = found == ids.end() ? 0 : static_cast<int>(found - ids.begin());
    const auto entry = [&](const std::string& picture) {
      return "{\"pkgName\":" + quoted(id) + ",\"gameBnr\":" + quoted(picture) + "}";
    };
    std::string body;
    if (m == "status0") {
      body = R"({"status":"0","ads_detail":[]})";
    } else if (m == "missing") {
      body = R"({"status":"1"})";
    } else if (m == "wrongkinds") {
      body = R"({"status":"1","ads_detail":[{"pkgName":7,"gameBnr":false}]})";
    } else if (m == "badbase64") {
      body = "{\"status\":\"1\",\"ads_detail\":[" + entry("not*base64!") + "]}";
    } else if (m == "notimage") {
      // This is valid Base64, so decoding it succeeds and the failure comes only when the bytes
      // are read as a picture.
      body = "{\"status\":\"1\",\"ads_detail\":[" +
             entry(base64("GIF89a this is no picture at all")) + "]}";
    } else if (m == "hugeimage") {
      std::string png = banner_png(index, 4, 4);
      // Same file, with a header that claims 30000 x 30000 pixels.
      const std::string side = std::string("\x00\x00\x75\x30", 4);
      // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, high byte first;
      // 0x7530 is 30000. Four bytes replace four, so nothing after them moves.
      png.replace(16, 4, side);
      png.replace(20, 4, side);
      body = "{\"status\":\"1\",\"ads_detail\":[" + entry(base64(png)) + "]}";
    } else if (m == "several") {
      // The first two entries are small banners with other numbers; the last is the one the normal
      // mode sends, so a client that takes another entry shows a visibly different picture.
      body = "{\"status\":\"1\",\"ads_detail\":[" + entry(base64(banner_png(index + 1, 32, 16))) +
             "," + entry(base64(banner_png(index + 2, 48, 24))) + "," +
             entry(base64(banner_png(index, 600, 300))) + "]}";
    } else if (m == "bigimage") {
      body = "{\"status\":\"1\",\"ads_detail\":[" + entry(base64(big_png())) + "]}";
    } else {
      body = "{\"status\":\"1\",\"ads_detail\":[" + entry(base64(banner_png(index))) + "]}";
    }
    res.set_content(body, "application/json");
    res.status = status(Endpoint::PromoDetail);
  }
};

// The routes hold a reference to the Impl, which stays at one address on the heap. They are
// registered before the thread starts, so no request can arrive ahead of them.
StandInServer::StandInServer(int port) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.server.Post("/frontlink/api.php",
                [&s](const httplib::Request& req, httplib::Response& res) { s.ad_id(req, res); });
  s.server.Get("/remote-config",
               [&s](const httplib::Request&, httplib::Response& res) { s.remote_config(res); });
  s.server.Get("/promo/top_games",
               [&s](const httplib::Request&, httplib::Response& res) { s.promo_list(res); });
  s.server.Get("/promo/detail", [&s](const httplib::Request& req, httplib::Response& res) {
    s.promo_detail(req, res);
  });
  s.server.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
    res.set_redirect(req.get_param_value("to"));
  });
  s.server.set_keep_alive_max_count(100);
  // Binding happens here and not in the thread, so port() and base() are already right when the
  // constructor returns. A failed bind leaves a port that is not positive: no thread is started
  // and listening() is false.
  if (port == 0) {
    s.port = s.server.bind_to_any_port("127.0.0.1");
  } else {
    s.port = s.server.bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (s.port > 0) {
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // A stop() before the thread listens would be lost and leave it in accept() for good.
    for (int i = 0; i < 5000 && !s.server.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The thread uses the Impl and must be joined before that is destroyed; destroying a std::thread
// that is still joinable ends the program.
StandInServer::~StandInServer() { stop(); }

void StandInServer::stop() {
  // The flag comes first so that waiting handlers and endless bodies give up; otherwise the join
  // could wait on them for good. A second call finds nothing to join, so stopping by hand before
  // the destructor is fine. The flag is not cleared again.
  impl_->stopping = true;
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

bool StandInServer::listening() const { return impl_->port > 0; }
int StandInServer::port() const { return impl_->port; }
std::string StandInServer::base() const { return impl_->base(); }

bool StandInServer::set_mode(Endpoint endpoint, const std::string& mode) {
  const auto& known = modes_of(endpoint);
  // An unknown name leaves the current mode as it was.
  if (std::find(known.begin(), known.end(), mode) == known.end()) return false;
  std::lock_guard lock(impl_->mutex);
  impl_->modes[endpoint] = mode;
  return true;
}

void StandInServer::set_status(Endpoint endpoint, int status) {
  std::lock_guard lock(impl_->mutex);
  // Kept apart from the mode, so it outlasts a set_mode(); setting 200 brings back the default.
  impl_->statuses[endpoint] = status;
}

int StandInServer::requests(Endpoint endpoint) const {
  std::lock_guard lock(impl_->mutex);
  // Uses find because operator[] would insert an entry and cannot be called in a const method; an
  // endpoint not asked yet counts 0.
  const auto it = impl_->counts.find(endpoint);
  return it == impl_->counts.end() ? 0 : it->second;
}

std::vector<std::string> StandInServer::posted_packages() const {
  // The copy is made under the lock, since a handler may be adding to the vector, and moving its
  // storage, at the same moment.
  std::lock_guard lock(impl_->mutex);
  return impl_->packages;
}

std::vector<std::string> StandInServer::posted_content_types() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->content_types;
}

std::vector<std::string> StandInServer::detail_requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->details;
}

}  // namespace standin
