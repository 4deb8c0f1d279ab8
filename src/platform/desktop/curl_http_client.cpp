#include "platform/desktop/curl_http_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <list>
#include <mutex>

#include "platform/url.h"

namespace platform {

namespace {

// curl_global_init is not thread-safe; every client shares one initialisation.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The user's no_proxy list with loopback added: a proxy from the environment never gets to see
// requests to this machine.
const std::string& no_proxy_list() {
  static const std::string list = [] {
    std::string out = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
      if (const char* v = std::getenv(name); v && *v) {
        out += ",";
        out += v;
        break;
      }
    return out;
  }();
  return list;
}

struct Transfer {
  CURL* easy = nullptr;
  engine::Pending<HttpResponse> pending;
  std::string body;
  std::string form;
  std::size_t cap = 0;
  bool over_cap = false;
  char error[CURL_ERROR_SIZE] = {};
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->body.size() + n > t->cap) {
    t->over_cap = true;
    return 0;  // aborts the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

}  // namespace

struct CurlHttpClient::Impl {
  CURLM* multi = nullptr;
  std::size_t cap;
  std::list<Transfer> transfers;

  engine::Pending<HttpResponse> start(const std::string& url, const std::string* form) {
    Transfer& t = transfers.emplace_back();
    t.cap = cap;
    engine::Pending<HttpResponse> pending = t.pending;
    if (!is_web_address(url)) {
      // Refused before curl sees it: only http and https are ever fetched.
      HttpResponse r;
      r.error = url.empty() ? "no address to request"
                            : "not an http or https address: " + printable(url, 120);
      t.pending.fulfil(std::move(r));
      transfers.pop_back();
      return pending;
    }
    t.easy = curl_easy_init();
    if (!t.easy) {
      t.pending.fulfil(HttpResponse{false, 0, {}, "the HTTP layer could not start a request"});
      transfers.pop_back();
      return pending;
    }
    curl_easy_setopt(t.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t.easy, CURLOPT_NOPROXY, no_proxy_list().c_str());
    curl_easy_setopt(t.easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
    if (form) {
      t.form = *form;
      curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.form.size()));
      curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, t.form.c_str());
    }
    curl_multi_add_handle(multi, t.easy);
    return pending;
  }

  void finish(Transfer& t, CURLcode code) {
    HttpResponse r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    if (code == CURLE_OK) {
      r.body = std::move(t.body);
      r.success = status < 400;
      if (!r.success) r.error = "HTTP/1.1 " + std::to_string(status);
    } else if (t.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the reply is larger than " + std::to_string(cap) + " bytes";
    } else {
      r.error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
    }
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    t.pending.fulfil(std::move(r));
  }
};

CurlHttpClient::CurlHttpClient(std::size_t body_cap) : impl_(std::make_unique<Impl>()) {
  global_init();
  impl_->multi = curl_multi_init();
  impl_->cap = body_cap;
}

CurlHttpClient::~CurlHttpClient() {
  for (Transfer& t : impl_->transfers) {
    if (!t.easy) continue;
    curl_multi_remove_handle(impl_->multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.pending.fulfil(HttpResponse{false, 0, {}, "the program ended before the reply"});
  }
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

engine::Pending<HttpResponse> CurlHttpClient::get(const std::string& url) {
  return impl_->start(url, nullptr);
}

engine::Pending<HttpResponse> CurlHttpClient::post_form(const std::string& url,
                                                        const FormFields& fields) {
  const std::string form = form_encode(fields);
  return impl_->start(url, &form);
}

void CurlHttpClient::poll() {
  if (!impl_->multi || impl_->transfers.empty()) return;
  int still_running = 0;
  curl_multi_perform(impl_->multi, &still_running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (t) impl_->finish(*t, msg->data.result);
  }
  impl_->transfers.remove_if([](const Transfer& t) { return t.easy == nullptr; });
}

std::size_t CurlHttpClient::running() const { return impl_->transfers.size(); }

}  // namespace platform
