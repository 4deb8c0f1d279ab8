#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/routine.h"

namespace platform {

// What a finished request reports. success: no transport error and a status below 400. The body
// is kept for error statuses too (a "404 Not Found" page), and is empty after a transport error.
struct HttpResponse {
  bool success = false;
  long status = 0;
  std::string body;
  std::string error;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// HTTP for the game: every request is pending at once and completes on the main thread in a later
// frame, so no frame ever waits on the network. Only http and https addresses (redirects too) are
// fetched; a body over the cap is a failure. There is no time limit or retry of the game's own.
class HttpClient {
 public:
  static constexpr std::size_t kBodyCap = 8u << 20;

  virtual ~HttpClient() = default;
  virtual engine::Pending<HttpResponse> get(const std::string& url) = 0;
  // A standard HTML form post (application/x-www-form-urlencoded).
  virtual engine::Pending<HttpResponse> post_form(const std::string& url,
                                                  const FormFields& fields) = 0;
};

}  // namespace platform
