/*
 * Makes HTTP requests through the browser's fetch and hands the answers out when polled. start
 * numbers a request, files its Pending in waiting_ and calls js_fetch, which returns at once. When
 * the reply is complete, the script calls mosquito_fetch_arrived, which finds the client by its id
 * and parks the response in arrived_. Nothing is fulfilled until poll matches the two maps by
 * request number, so callers get answers only from within poll.
 */
#include "platform/web/fetch_http_client.h"

#include <emscripten.h>

#include <unordered_map>

#include "platform/net/url.h"

namespace platform::web {

namespace {

// The script side knows a client by number alone, never by pointer, so a reply that outlives its
// client is merely a failed lookup.
std::unordered_map<int, FetchHttpClient*>& clients() {
  static std::unordered_map<int, FetchHttpClient*> all;
  return all;
}

// Reads the body a chunk at a time and gives up past the cap, as the desktop does.
// clang-format off
EM_JS(void, js_fetch, (int client, int request, const char* url, const char* form, int cap), {
  const target = UTF8ToString(url);
  const options = {method: "GET", redirect: "follow"};
  if (form) {
    options.method = "POST";
    options.headers = {"Content-Type": "application/x-www-form-urlencoded"};
    options.body = UTF8ToString(form);
  }
  const done = (status, bytes, error) => {
    const b = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, b);
    const n = lengthBytesUTF8(error) + 1;
    const e = _malloc(n);
    stringToUTF8(error, e, n);
    _mosquito_fetch_arrived(client, request, status, b, bytes.length, e);
    _free(b);
    _free(e);
  };
  fetch(target, options).then(async (response) => {
    // The browser follows redirects out of sight; a reply that ends on another host than the
    // one asked is refused, whatever it holds, as the desktop refuses the redirect itself.
    const host = (address) => { try { return new URL(address).hostname; } catch (e) { return ""; } };
    if (response.url && host(response.url) !== host(target)) {
      // Only host names are compared, so a redirect from http to https on the same host passes.
      // Cancelling ends a download nobody will read.
      if (response.body) response.body.cancel();
      done(0, new Uint8Array(0), "a redirect to another host was refused: " + response.url.slice(0, 200));
      return;
    }
    const reader = response.body ? response.body.getReader() : null;
    const parts = [];
    let length = 0;
    while (reader) {
      const {done: end, value} = await reader.read();
      if (end) break;
      length += value.length;
      // Checked before the chunk is kept, so the parts held never add up to more than cap; a body
      // of exactly cap bytes is accepted.
      if (length > cap) {
        reader.cancel();
        done(0, new Uint8Array(0), "the reply is larger than " + cap + " bytes");
        return;
      }
      parts.push(value);
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const p of parts) {
      bytes.set(p, at);
      at += p.length;
    }
    done(response.status, bytes, "");
  }).catch((e) => done(0, new Uint8Array(0), String(e && e.message ? e.message : e) || "the request failed"));
});
// clang-format on

}  // namespace

// Called from script alone, so it needs the unmangled name and the mark that keeps the linker from
// dropping it.
extern "C" EMSCRIPTEN_KEEPALIVE void mosquito_fetch_arrived(int client, int request, int status,
                                                            const char* body, int body_length,
                                                            const char* error) {
  FetchHttpClient::arrived(client, request, status, body, body_length, error);
}

FetchHttpClient::FetchHttpClient(std::size_t body_cap) : body_cap_(body_cap) {
  // Ids count up and are not handed on, so a late reply cannot reach a client made after its own
  // was destroyed.
  static int next_id = 1;
  id_ = next_id++;
  clients()[id_] = this;
}

FetchHttpClient::~FetchHttpClient() {
  // Replies still on their way find no client and are dropped.
  clients().erase(id_);
}

void FetchHttpClient::arrived(int client, int request, int status, const char* body,
                              int body_length, const char* error) {
  const auto it = clients().find(client);
  if (it == clients().end()) return;
  platform::HttpResponse r;
  r.status = status;
  r.error = error ? error : "";
  // The bytes must be copied here, because the script frees both buffers as soon as this call
  // returns. Status 0 means no usable reply, and the body stays empty.
  if (status > 0) r.body.assign(body, static_cast<std::size_t>(body_length));
  // Statuses below 400 succeed. A 404 fails with "HTTP status 404" as its error but keeps its
  // body.
  r.success = status > 0 && status < 400 && r.error.empty();
  if (status > 0 && !r.success && r.error.empty())
    r.error = "HTTP status " + std::to_string(status);
  it->second->arrived_[request] = std::move(r);
}

engine::Pending<platform::HttpResponse> FetchHttpClient::start(const std::string& url,
                                                               const std::string* form) {
  engine::Pending<platform::HttpResponse> pending;
  const int request = next_request_++;
  waiting_.emplace(request, pending);
  if (!platform::is_web_address(url)) {
    // Answered at the next poll, like every other request.
    platform::HttpResponse r;
    r.error = url.empty() ? "no address to request"
                          : "not an http or https address: " + platform::printable(url, 120);
    arrived_[request] = std::move(r);
    return pending;
  }
  // js_fetch turns both texts into script strings before it returns, so the pointers need not last
  // longer; post_form relies on this for its local body.
  js_fetch(id_, request, url.c_str(), form ? form->c_str() : nullptr, static_cast<int>(body_cap_));
  return pending;
}

engine::Pending<platform::HttpResponse> FetchHttpClient::get(const std::string& url) {
  return start(url, nullptr);
}

engine::Pending<platform::HttpResponse> FetchHttpClient::post_form(
    const std::string& url, const platform::FormFields& fields) {
  const std::string body = platform::form_encode(fields);
  return start(url, &body);
}

void FetchHttpClient::poll() {
  // Each parked response is erased whether or not a request still waits for it, and the waiting
  // entry goes too, so a request is answered once.
  for (auto it = arrived_.begin(); it != arrived_.end(); it = arrived_.erase(it)) {
    const auto w = waiting_.find(it->first);
    if (w == waiting_.end()) continue;
    w->second.fulfil(std::move(it->second));
    waiting_.erase(w);
  }
}

}  // namespace platform::web
