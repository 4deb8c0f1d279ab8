#include "platform/desktop/curl_http_client.h"

#include <curl/curl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/url.h"

namespace platform::desktop {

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

struct Request {
  int id = 0;
  std::string url;
  std::optional<std::string> form;
};

// One transfer, touched by the network thread only.
struct Transfer {
  int id = 0;
  CURL* easy = nullptr;
  std::string body;
  std::string form;
  std::size_t cap = 0;
  bool over_cap = false;
  std::string host;              // where the request started; redirects stay there
  std::string refused_redirect;  // a redirect elsewhere, which ended the transfer
  char error[CURL_ERROR_SIZE] = {};
};

// The host of an address, lower-cased; relative addresses are resolved against base first.
std::string host_of(const char* base, const std::string& address) {
  std::string out;
  CURLU* u = curl_url();
  if (!u) return out;
  char* host = nullptr;
  if ((!base || curl_url_set(u, CURLUPART_URL, base, 0) == CURLUE_OK) &&
      curl_url_set(u, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
    out = host;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  curl_free(host);
  curl_url_cleanup(u);
  return out;
}

// A redirect's target is checked before it is followed: a reply may send the client on only
// within the host it asked (another host could be anyone's).
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  constexpr std::string_view kLocation = "location:";
  if (line.size() <= kLocation.size() ||
      strncasecmp(line.data(), kLocation.data(), kLocation.size()) != 0)
    return n;
  long status = 0;
  curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
  if (status < 300 || status >= 400) return n;
  std::string target(line.substr(kLocation.size()));
  const auto first = target.find_first_not_of(" \t");
  const auto last = target.find_last_not_of(" \t\r\n");
  target = first == std::string::npos ? std::string() : target.substr(first, last - first + 1);
  char* here = nullptr;
  curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &here);
  if (host_of(here, target) == t->host) return n;
  t->refused_redirect = target.substr(0, 200);
  return 0;  // aborts the transfer with a write error
}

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

// Transfers, decompression included, run on a thread of their own; the main thread only hands
// requests over and picks finished replies up in poll().
struct CurlHttpClient::Impl {
  std::size_t cap = 0;
  CURLM* multi = nullptr;

  // Main thread only.
  int next_id = 1;
  std::map<int, engine::Pending<HttpResponse>> waiting;

  // Shared, under `lock`.
  std::mutex lock;
  std::vector<Request> incoming;
  std::vector<std::pair<int, HttpResponse>> finished;
  bool stopping = false;

  // Network thread only.
  std::list<Transfer> transfers;
  std::thread worker;

  void deliver(int id, HttpResponse r) {
    std::lock_guard<std::mutex> guard(lock);
    finished.emplace_back(id, std::move(r));
  }

  void begin(Request& q) {
    Transfer& t = transfers.emplace_back();
    t.id = q.id;
    t.cap = cap;
    t.easy = curl_easy_init();
    if (!t.easy) {
      transfers.pop_back();
      deliver(q.id, HttpResponse{false, 0, {}, "the HTTP layer could not start a request"});
      return;
    }
    curl_easy_setopt(t.easy, CURLOPT_URL, q.url.c_str());
    t.host = host_of(nullptr, q.url);
    curl_easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(t.easy, CURLOPT_HEADERDATA, &t);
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
    if (q.form) {
      t.form = std::move(*q.form);
      curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.form.size()));
      curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, t.form.c_str());
    }
    curl_multi_add_handle(multi, t.easy);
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
    } else if (!t.refused_redirect.empty()) {
      r.error = "a redirect to another host was refused: " + t.refused_redirect;
    } else if (t.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the reply is larger than " + std::to_string(cap) + " bytes";
    } else {
      r.error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
    }
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    deliver(t.id, std::move(r));
  }

  void run() {
    // Below the main thread, so a frame never waits for a core behind a transfer.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    for (;;) {
      std::vector<Request> fresh;
      {
        std::lock_guard<std::mutex> guard(lock);
        if (stopping) break;
        fresh.swap(incoming);
      }
      for (Request& q : fresh) begin(q);
      int still_running = 0;
      curl_multi_perform(multi, &still_running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) finish(*t, msg->data.result);
      }
      transfers.remove_if([](const Transfer& t) { return t.easy == nullptr; });
      // Sleeps until a socket is ready, a request arrives (curl_multi_wakeup) or the time is up.
      curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (Transfer& t : transfers) {
      if (!t.easy) continue;
      curl_multi_remove_handle(multi, t.easy);
      curl_easy_cleanup(t.easy);
    }
    transfers.clear();
  }
};

CurlHttpClient::CurlHttpClient(std::size_t body_cap) : impl_(std::make_unique<Impl>()) {
  global_init();
  impl_->multi = curl_multi_init();
  impl_->cap = body_cap;
  if (impl_->multi) impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

CurlHttpClient::~CurlHttpClient() {
  if (impl_->worker.joinable()) {
    {
      std::lock_guard<std::mutex> guard(impl_->lock);
      impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi);
    impl_->worker.join();
  }
  while (!impl_->finished.empty()) poll();
  for (auto& [id, pending] : impl_->waiting)
    pending.fulfil(HttpResponse{false, 0, {}, "the program ended before the reply"});
  impl_->waiting.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

engine::Pending<HttpResponse> CurlHttpClient::start(const std::string& url,
                                                    std::optional<std::string> form) {
  const int id = impl_->next_id++;
  engine::Pending<HttpResponse> pending;
  impl_->waiting.emplace(id, pending);
  if (!is_web_address(url)) {
    // Refused before curl sees it: only http and https are ever fetched. The answer still comes
    // with the next poll, like every other.
    HttpResponse r;
    r.error = url.empty() ? "no address to request"
                          : "not an http or https address: " + printable(url, 120);
    impl_->deliver(id, std::move(r));
    return pending;
  }
  if (!impl_->worker.joinable()) {
    impl_->deliver(id, HttpResponse{false, 0, {}, "the HTTP layer could not start a request"});
    return pending;
  }
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->incoming.push_back(Request{id, url, std::move(form)});
  }
  curl_multi_wakeup(impl_->multi);
  return pending;
}

engine::Pending<HttpResponse> CurlHttpClient::get(const std::string& url) {
  return start(url, std::nullopt);
}

engine::Pending<HttpResponse> CurlHttpClient::post_form(const std::string& url,
                                                        const FormFields& fields) {
  return start(url, form_encode(fields));
}

void CurlHttpClient::poll() {
  // Each awaiting routine copies its reply; past kPollBytes of bodies the rest wait a frame, so a
  // burst of large replies is spread out. One reply always goes, however large.
  std::vector<std::pair<int, HttpResponse>> done;
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    std::size_t bytes = 0;
    std::size_t n = 0;
    while (n < impl_->finished.size() && (n == 0 || bytes < kPollBytes))
      bytes += impl_->finished[n++].second.body.size();
    done.assign(std::make_move_iterator(impl_->finished.begin()),
                std::make_move_iterator(impl_->finished.begin() + static_cast<std::ptrdiff_t>(n)));
    impl_->finished.erase(impl_->finished.begin(),
                          impl_->finished.begin() + static_cast<std::ptrdiff_t>(n));
  }
  for (auto& [id, response] : done) {
    const auto it = impl_->waiting.find(id);
    if (it == impl_->waiting.end()) continue;
    it->second.fulfil(std::move(response));
    impl_->waiting.erase(it);
  }
}

std::size_t CurlHttpClient::running() const { return impl_->waiting.size(); }

}  // namespace platform::desktop
