#pragma once

namespace engine {
class World;
class Node;
}  // namespace engine

namespace content {

// The second ad network's node (VideoAdsScript with its default placements), which survives
// scene loads.
void build_video_ads_node(engine::World& w);

// The splash of the loading scene: its picture on a canvas of its own above the loading screen,
// and UISplashscreen on `holder`. Its wait is short enough that the splash ad comes up, and the
// splash ends, before the loading bar leaves the scene.
void build_splash(engine::World& w, engine::Node& holder);

}  // namespace content
