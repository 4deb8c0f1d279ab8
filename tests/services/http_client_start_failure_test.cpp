// A client whose transfer machinery could not be made (curl_multi_init failing, as it does when
// memory runs out) still answers every request, and answers it with a failure.

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>

#include "platform/desktop/curl_http_client.h"

namespace {

std::atomic<bool> refuse_multi_handles{false};

}  // namespace

// Stands in for libcurl's own for this test program: the client's calls reach this one first.
extern "C" CURLM* curl_multi_init(void) {
  if (refuse_multi_handles) return nullptr;
  using Init = CURLM* (*)();
  static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "curl_multi_init"));
  return real ? real() : nullptr;
}

namespace {

TEST(HttpClientWithoutCurl, EveryRequestIsAnsweredAsAFailureAtTheNextPoll) {
  refuse_multi_handles = true;
  platform::desktop::CurlHttpClient http;
  refuse_multi_handles = false;
  const auto get = http.get("http://127.0.0.1:9/remote-config");
  const auto post = http.post_form("https://127.0.0.1:9/frontlink/api.php", {{"pkg_name", "a.b"}});
  http.poll();
  for (const auto* pending : {&get, &post}) {
    ASSERT_TRUE(pending->ready());
    EXPECT_FALSE(pending->result().success);
    EXPECT_EQ(pending->result().status, 0);
    EXPECT_FALSE(pending->result().error.empty());
  }
}

}  // namespace
