// The curl HTTP client against the stand-in servers: what counts as success, the schemes it
// fetches, the cap on a reply, and a clean end with transfers still running.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/desktop/curl_http_client.h"
#include "platform/net/http_remote_config.h"
#include "platform/net/url.h"
#include "stand_in_server.h"

namespace {

using platform::HttpResponse;
using platform::desktop::CurlHttpClient;
using standin::Endpoint;

// Polls until the request completes or the time is up.
HttpResponse wait(CurlHttpClient& http, const engine::Pending<HttpResponse>& pending,
                  double seconds = 20.0) {
  // The deadline uses the steady clock, so a change of the system time cannot shorten or stretch
  // the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pending.ready() && std::chrono::steady_clock::now() < until) {
    // The wait has to drive the client itself: nothing else in the loop moves a transfer on, and
    // even a refused address is answered only inside a poll.
    http.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A timeout has success false, just like a real failure, so the status of -1 and the error text
  // are what tell the two apart in a test's output.
  if (!pending.ready()) return HttpResponse{false, -1, {}, "timed out in the test"};
  return pending.result();
}

TEST(HttpClient, AFormPostIsAStandardFormAndAGetReadsTheBody) {
  // The server is declared before the client here and in the tests below, so the client is
  // destroyed first and ends its transfers while the server still exists.
  standin::StandInServer server;
  CurlHttpClient http;
  // The value holds a form's own separators. Sent raw, the & would end the field after "a.b c" and
  // the rest would be read as a second field, so the comparison below passes only if the client
  // escapes it.
  const HttpResponse post =
      wait(http, http.post_form(server.base() + "/frontlink/api.php", {{"pkg_name", "a.b c&d=é"}}));
  EXPECT_TRUE(post.success) << post.error;
  EXPECT_EQ(post.status, 200);
  // The whole list is compared, so this also shows that the form arrived exactly once.
  EXPECT_EQ(server.posted_packages(), std::vector<std::string>{"a.b c&d=é"})
      << "an ordinary form reader gets the field";
  const HttpResponse get = wait(http, http.get(server.base() + "/remote-config"));
  EXPECT_TRUE(get.success);
  EXPECT_NE(get.body.find("ids_gameseverlink"), std::string::npos);
  // Both requests have been answered by now, and a finished transfer must no longer count as
  // running.
  EXPECT_EQ(http.running(), 0u);
}

TEST(HttpClient, AnErrorStatusFailsButKeepsItsPage) {
  standin::StandInServer server;
  server.set_mode(Endpoint::PromoList, "notfound");
  CurlHttpClient http;
  const HttpResponse r = wait(http, http.get(server.base() + "/promo/top_games"));
  EXPECT_FALSE(r.success);
  EXPECT_EQ(r.status, 404);
  // The body stays readable beside the failure, unlike a reply over the size cap, whose body comes
  // back empty.
  EXPECT_NE(r.body.find("404 Not Found"), std::string::npos);
  EXPECT_FALSE(r.error.empty());
}

TEST(HttpClient, OnlyHttpAndHttpsAreFetchedRedirectsIncluded) {
  standin::StandInServer server;
  CurlHttpClient http;
  for (const std::string url :
       {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "http://", "gopher://x", "HTTP//x"}) {
    const auto pending = http.get(url);
    EXPECT_FALSE(pending.ready()) << url << " is refused, but not in the frame it was asked";
    // One poll without any waiting has to be enough, since a refusal needs no network. That is why
    // wait() is not used here.
    http.poll();
    ASSERT_TRUE(pending.ready()) << url << " is refused at the next poll";
    EXPECT_FALSE(pending.result().success) << url;
    EXPECT_TRUE(pending.result().body.empty());
  }
  // The first address is plain http and passes the scheme check, so only the redirect can lead to
  // the file. The check on the body below looks for the text a password file begins with.
  const HttpResponse to_file =
      wait(http, http.get(server.base() + "/redirect?to=file:///etc/passwd"));
  EXPECT_FALSE(to_file.success);
  EXPECT_EQ(to_file.body.find("root:"), std::string::npos);
  // The target is escaped so that its colon and slashes travel as one query value and reach the
  // server whole.
  const HttpResponse to_http = wait(
      http, http.get(server.base() +
                     "/redirect?to=" + platform::url_escape(server.base() + "/remote-config")));
  EXPECT_TRUE(to_http.success) << to_http.error;
  EXPECT_NE(to_http.body.find("ids_gameseverlink"), std::string::npos);
}

// A redirect is followed only within the host that was asked: by a relative address, or an
// absolute one naming the same host (in any case); a host by another name is another host.
TEST(HttpClient, RedirectsStayOnTheHostTheyStartedOn) {
  standin::StandInServer server;
  CurlHttpClient http;
  const std::string base = server.base();
  const std::string port = base.substr(base.rfind(':'));
  struct Case {
    std::string to;
    bool followed;
  };
  // The refused targets show that hosts are compared by name and not by where they lead: localhost
  // is loopback too. The last one starts with a slash like a relative path, but its two slashes
  // make it name a host.
  const Case cases[] = {
      {"/remote-config", true},
      {base + "/remote-config", true},
      {"http://127.0.0.1" + port + "/remote-config", true},
      {"http://localhost" + port + "/remote-config", false},
      {"http://127.0.0.2" + port + "/remote-config", false},
      {"//localhost" + port + "/remote-config", false},
  };
  for (const Case& c : cases) {
    const HttpResponse r =
        wait(http, http.get(base + "/redirect?to=" + platform::url_escape(c.to)));
    EXPECT_EQ(r.success, c.followed) << c.to << ": " << r.error;
    // The key stands in the target's reply, so finding it proves that the redirect was really
    // followed, and its absence that nothing of the target was handed over.
    EXPECT_EQ(r.body.find("ids_gameseverlink") != std::string::npos, c.followed) << c.to;
    if (!c.followed) {
      EXPECT_NE(r.error.find("another host"), std::string::npos) << r.error;
    }
  }
}

TEST(HttpClient, RepliesOverTheCapFailWhetherAnnouncedOrEndless) {
  standin::StandInServer server;
  {
    // The constructor's argument is the cap in bytes, and the error must quote it. The part
    // received before the cap was hit is dropped, not returned as a shortened body.
    CurlHttpClient small(1000);
    const HttpResponse r = wait(small, small.get(server.base() + "/promo/detail?id=x"));
    EXPECT_FALSE(r.success);
    EXPECT_NE(r.error.find("larger than 1000 bytes"), std::string::npos) << r.error;
    EXPECT_TRUE(r.body.empty());
  }
  CurlHttpClient http;
  for (const std::string mode : {"oversized", "endless"}) {
    server.set_mode(Endpoint::RemoteConfig, mode);
    const HttpResponse r = wait(http, http.get(server.base() + "/remote-config"));
    EXPECT_FALSE(r.success) << mode;
    // The error text matters most for the endless reply: a client without a cap would run into the
    // timeout of wait(), which fails too but with other words.
    EXPECT_NE(r.error.find("larger than"), std::string::npos) << mode << ": " << r.error;
  }
}

TEST(HttpClientSuccess, IsAStatusBelow400AndEveryPageIsKept) {
  standin::StandInServer server;
  CurlHttpClient http;
  // The pair 399 and 400 pins the bound from both sides: the first succeeds with an empty error,
  // the second fails with a text in it.
  const struct {
    int status;
    bool success;
  } cases[] = {{200, true}, {399, true}, {400, false}, {404, false}, {500, false}};
  for (const auto& c : cases) {
    server.set_status(Endpoint::PromoList, c.status);
    const HttpResponse r = wait(http, http.get(server.base() + "/promo/top_games"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.success, c.success) << c.status;
    EXPECT_EQ(r.error.empty(), c.success) << c.status << ": " << r.error;
    EXPECT_NE(r.body.find("top_games"), std::string::npos) << c.status << " keeps its body";
  }
}

TEST(HttpClientGzip, ABombStopsAtTheCapAndTheClientStaysUsable) {
  standin::StandInServer server;
  server.set_mode(Endpoint::RemoteConfig, "gzipbomb");
  CurlHttpClient http;
  const HttpResponse bomb = wait(http, http.get(server.base() + "/remote-config"));
  EXPECT_FALSE(bomb.success);
  EXPECT_NE(bomb.error.find("larger than"), std::string::npos) << bomb.error;
  EXPECT_TRUE(bomb.body.empty());
  // The same client object is used again, so a transfer broken off at the cap must not spoil the
  // next one. It asks another endpoint because the first is still in its bomb mode.
  const HttpResponse after = wait(http, http.get(server.base() + "/promo/top_games"));
  EXPECT_TRUE(after.success) << after.error;
}

TEST(HttpClient, EndingTheClientEndsItsTransfersAndAnswersThem) {
  standin::StandInServer server;
  server.set_mode(Endpoint::PromoList, "trickle");
  // Declared outside the block so that it outlives the client: the answer has to stay readable
  // after the client is gone.
  engine::Pending<HttpResponse> pending;
  const auto started = std::chrono::steady_clock::now();
  {
    CurlHttpClient http;
    pending = http.get(server.base() + "/promo/top_games");
    // Fifty rounds of at least 2 ms keep the client polling for 100 ms or more, which gives the
    // transfer time to get under way.
    for (int i = 0; i < 50; ++i) {
      http.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Without this check a reply that had already finished would let the rest pass without testing
    // the destructor.
    EXPECT_FALSE(pending.ready());
  }
  // Nobody polls after the block, so the answer can only have come from the client's destructor.
  ASSERT_TRUE(pending.ready());
  EXPECT_FALSE(pending.result().success);
  // The limit covers the polling above and the destructor together, which leaves the destructor no
  // time to sit out a long, slow reply.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

}  // namespace

namespace {

// Polls the client and the remote configuration until the pending result is there.
template <class T>
bool settle(CurlHttpClient& http, platform::HttpRemoteConfig& config,
            const engine::Pending<T>& pending) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!pending.ready() && std::chrono::steady_clock::now() < until) {
    // The client goes first, so a reply that completes in this round can be picked up by the
    // configuration in the same round.
    http.poll();
    config.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return pending.ready();
}

TEST(RemoteConfigOverHttp, ACacheExpirationOfZeroAlwaysFetchesAndValuesShowOnceActivated) {
  standin::StandInServer server;
  CurlHttpClient http;
  // The configuration works through a pointer to the client, so the client must outlive it; the
  // order of declaration sees to that.
  platform::HttpRemoteConfig config(&http, server.base() + "/remote-config");
  const auto ready = config.check_and_fix_dependencies();
  ASSERT_TRUE(ready.ready());
  EXPECT_EQ(ready.result(), platform::DependencyStatus::Available);

  const auto first = config.fetch(std::chrono::seconds(0));
  ASSERT_TRUE(settle(http, config, first));
  EXPECT_TRUE(first.result().completed);
  EXPECT_EQ(config.last_fetch_status(), platform::LastFetchStatus::Success);
  EXPECT_FALSE(config.get_value("ids_gameseverlink")) << "fetched values wait for activation";
  (void)config.fetch_and_activate();
  // No poll stands between the activation and this line, so the values must come from the fetch
  // that has already finished, not from a new request.
  EXPECT_EQ(config.get_value("ids_gameseverlink"), server.base() + "/frontlink/api.php");
  EXPECT_FALSE(config.get_value("no_such_key"));

  const int asked = server.requests(Endpoint::RemoteConfig);
  const auto fresh = config.fetch(std::chrono::hours(1));
  // The task is ready without a poll, and the request count checked below stays the same: the
  // answer comes from the cache, filled moments ago.
  ASSERT_TRUE(fresh.ready()) << "an hour-old cache is still fresh";
  EXPECT_TRUE(fresh.result().completed);
  EXPECT_FALSE(fresh.result().faulted);
  EXPECT_EQ(server.requests(Endpoint::RemoteConfig), asked);
  const auto again = config.fetch(std::chrono::seconds(0));
  ASSERT_TRUE(settle(http, config, again));
  EXPECT_GT(server.requests(Endpoint::RemoteConfig), asked);

  // The request itself goes through this time and its content is at fault, which is why the reason
  // expected is Invalid.
  server.set_mode(Endpoint::RemoteConfig, "notjson");
  const auto broken = config.fetch(std::chrono::seconds(0));
  ASSERT_TRUE(settle(http, config, broken));
  EXPECT_TRUE(broken.result().faulted);
  EXPECT_EQ(config.last_fetch_status(), platform::LastFetchStatus::Failure);
  EXPECT_EQ(config.last_fetch_failure_reason(), platform::FetchFailureReason::Invalid);

  platform::HttpRemoteConfig none(&http, "");
  EXPECT_EQ(none.check_and_fix_dependencies().result(),
            platform::DependencyStatus::UnavailableNoEndpoint);
  platform::HttpRemoteConfig bad(&http, "file:///etc/passwd");
  EXPECT_EQ(bad.check_and_fix_dependencies().result(),
            platform::DependencyStatus::UnavailableBadEndpoint);
  // Neither asks anything: a fetch fails at once and nothing is activated.
  for (platform::HttpRemoteConfig* unusable : {&none, &bad}) {
    // A long expiration must not turn into a success here: with no usable endpoint there is no
    // earlier fetch to fall back on.
    const auto task = unusable->fetch(std::chrono::hours(1));
    ASSERT_TRUE(task.ready());
    EXPECT_TRUE(task.result().faulted);
    EXPECT_FALSE(task.result().completed);
    EXPECT_EQ(unusable->last_fetch_status(), platform::LastFetchStatus::Failure);
    const auto activated = unusable->fetch_and_activate();
    ASSERT_TRUE(activated.ready());
    EXPECT_FALSE(activated.result());
  }
}

}  // namespace
