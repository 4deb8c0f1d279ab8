#pragma once

#include <memory>
#include <string>

#include "platform/http_client.h"

namespace platform {

// HTTP on libcurl's multi interface. poll() moves every transfer on without blocking and fulfils
// the finished ones; the host calls it once a frame on the main thread. Destroying the client ends
// every transfer still running, so none outlives the program.
class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(std::size_t body_cap = kBodyCap);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  engine::Pending<HttpResponse> get(const std::string& url) override;
  engine::Pending<HttpResponse> post_form(const std::string& url,
                                          const FormFields& fields) override;

  void poll();
  std::size_t running() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
