#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/net/http_client.h"

namespace platform::desktop {

// HTTP on libcurl's multi interface, run on a network thread of its own so that no transfer,
// decompression included, costs the main thread anything. poll() fulfils the requests that ended
// since the last call; the host calls it once a frame on the main thread, and nothing is fulfilled
// anywhere else, not even a request refused at once. Destroying the client ends every transfer
// still running and answers it, so none outlives the program.
class CurlHttpClient : public HttpClient {
 public:
  // Bodies handed over by one poll (at least one reply).
  static constexpr std::size_t kPollBytes = 1u << 20;

  explicit CurlHttpClient(std::size_t body_cap = kBodyCap);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  engine::Pending<HttpResponse> get(const std::string& url) override;
  engine::Pending<HttpResponse> post_form(const std::string& url,
                                          const FormFields& fields) override;

  void poll();
  // Requests not yet fulfilled.
  std::size_t running() const;

 private:
  engine::Pending<HttpResponse> start(const std::string& url, std::optional<std::string> form);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::desktop
