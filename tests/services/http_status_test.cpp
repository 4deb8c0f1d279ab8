// What the curl client counts as success, at the edge of the error statuses and beyond it, for
// both kinds of request.

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/desktop/curl_http_client.h"

namespace {

using platform::HttpResponse;
using platform::desktop::CurlHttpClient;

// A loopback server whose /status/<n> answers with status n and a page that names it.
class StatusServer {
 public:
  // The order matters: the routes exist before anything can ask for them, and the port is bound
  // before the thread starts, so url() has the real port as soon as the constructor returns.
  StatusServer() {
    const auto answer = [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("page " + std::string(req.matches[1]), "text/plain");
    };
    server_.Get(R"(/status/(\d+))", answer);
    server_.Post(R"(/status/(\d+))", answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Listening blocks until the server is stopped, so it needs a thread of its own.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits at most 5000 rounds of about 1 ms, so that a test that ends quickly does not stop the
    // server before it has begun to listen.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~StatusServer() {
    // Stopping comes first because it makes the listening call return; join() would otherwise wait
    // forever.
    server_.stop();
    thread_.join();
  }
  std::string url(int status) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/status/" + std::to_string(status);
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

HttpResponse wait(CurlHttpClient& http, const engine::Pending<HttpResponse>& pending) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!pending.ready() && std::chrono::steady_clock::now() < until) {
    http.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!pending.ready()) return HttpResponse{false, -1, {}, "timed out in the test"};
  return pending.result();
}

TEST(HttpStatus, BelowFourHundredSucceedsAndFromItOnFailsKeepingThePage) {
  StatusServer server;
  CurlHttpClient http;
  // 399 and 400 are the two sides of the bound, and 599 shows that high statuses fail like the
  // rest.
  const std::pair<int, bool> kStatuses[] = {{200, true},  {399, true},  {400, false},
                                            {404, false}, {500, false}, {599, false}};
  for (const auto& [status, success] : kStatuses) {
    for (const bool post : {false, true}) {
      SCOPED_TRACE(testing::Message() << status << (post ? " post" : " get"));
      const HttpResponse r = wait(http, post ? http.post_form(server.url(status), {{"a", "b"}})
                                             : http.get(server.url(status)));
      EXPECT_EQ(r.status, status) << r.error;
      EXPECT_EQ(r.success, success);
      // The page names its status, so this also proves that the reply belongs to this request and
      // not to an earlier one.
      EXPECT_EQ(r.body, "page " + std::to_string(status));
      EXPECT_EQ(r.error.empty(), success) << r.error;
      if (!success) {
        // The error must quote the number: for 404 it has to contain "404".
        EXPECT_NE(r.error.find(std::to_string(status)), std::string::npos) << r.error;
      }
    }
  }
}

}  // namespace
