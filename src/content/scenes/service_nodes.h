#pragma once

namespace engine {
class World;
}

namespace content {

// The nodes of the remote services, which survive scene loads: the ad-settings chain (link,
// ad-ID fetch, main ad manager; the last two switched off until the chain reaches them) and the
// cross-promotion downloader with its banner template. Addresses and test switches come from the
// settings the host provides (platform::Settings), defaults otherwise.
void build_ad_settings_node(engine::World& w);
void build_cross_promotion_node(engine::World& w);

}  // namespace content
