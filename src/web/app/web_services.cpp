/*
 * Holds the page's services together in one heap-allocated Parts, hands their addresses to the
 * world through provide_services and withdraws them on destruction. The callback passed along
 * polls the HTTP client, the remote configuration and the sliced work, in that order.
 */
#include "web/app/web_services.h"

#include "engine/scene/world.h"
#include "platform/headless/headless_package_manager.h"
#include "platform/net/http_remote_config.h"
#include "platform/services/background_work.h"
#include "platform/services/service_provision.h"
#include "platform/web/fetch_http_client.h"
#include "platform/web/stb_image_decoder.h"

namespace web {

struct WebServices::Parts {
  // remote_config takes the address of http, so http is declared first: it is built before its
  // user and destroyed after it.
  explicit Parts(const platform::Settings& s)
      : settings(s), remote_config(&http, s.remote_config_url) {}

  platform::Settings settings;
  platform::web::FetchHttpClient http;
  platform::HttpRemoteConfig remote_config;
  // Nothing is installed: a page cannot launch another app.
  platform::HeadlessPackageManager packages;
  platform::web::StbImageDecoder decoder;
  // No threads in the page: long work goes a job a frame.
  platform::SlicedWork background;
  std::size_t poller = 0;
};

WebServices::WebServices(engine::World& world, const platform::Settings& settings)
    : world_(world), parts_(std::make_unique<Parts>(settings)) {
  Parts& p = *parts_;
  p.poller = platform::provide_services(
      world, {&p.settings, &p.http, &p.remote_config, &p.packages, &p.decoder,
              [&p] {
                p.http.poll();
                p.remote_config.poll();
                p.background.poll();
              },
              &p.background});
}

// The body runs before parts_ is freed, so the withdrawal happens while the provided pointers
// still refer to live objects.
WebServices::~WebServices() { platform::withdraw_services(world_, parts_->poller); }

}  // namespace web
