#pragma once

// HTTP for the game through the browser's fetch. A reply lands in a JavaScript task between
// frames; it is kept until poll(), which the host calls once a frame on the main thread, so
// requests complete at the same point of the frame as on the desktop. The browser follows
// redirects and applies its own rules (CORS: a service on another origin must allow the page); a
// reply that ends on another host than the one asked is refused, as on the desktop.

#include <cstdint>
#include <map>
#include <string>

#include "platform/net/http_client.h"

namespace platform::web {

class FetchHttpClient final : public platform::HttpClient {
 public:
  explicit FetchHttpClient(std::size_t body_cap = kBodyCap);
  ~FetchHttpClient() override;
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  engine::Pending<platform::HttpResponse> get(const std::string& url) override;
  engine::Pending<platform::HttpResponse> post_form(const std::string& url,
                                                    const platform::FormFields& fields) override;

  // Fulfils the requests whose reply has arrived.
  void poll();
  std::size_t running() const { return waiting_.size(); }

  // Called from JavaScript when a fetch ends (status 0 with error text: no reply).
  static void arrived(int client, int request, int status, const char* body, int body_length,
                      const char* error);

 private:
  engine::Pending<platform::HttpResponse> start(const std::string& url, const std::string* form);

  int id_ = 0;
  std::size_t body_cap_;
  int next_request_ = 1;
  std::map<int, engine::Pending<platform::HttpResponse>> waiting_;
  std::map<int, platform::HttpResponse> arrived_;
};

}  // namespace platform::web
