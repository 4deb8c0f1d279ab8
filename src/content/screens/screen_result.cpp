// The result screen: the headline and level, the reward of a win with the next room's picture
// and the skin progress, the tip of a loss, next or retry, and beside it the skin offer.

#include <algorithm>
#include <string>

#include "content/kit/scene_names.h"
#include "content/kit/ui_kit.h"
#include "content/mosquito/mosquito_model.h"
#include "content/screens/screens.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "game/core/AllObjectInstance.h"
#include "game/feedback/ResultEntrance.h"
#include "game/screens/UIGameover.h"

namespace content {

namespace {
using namespace ui;
}  // namespace

// Builds the win, loss and skin-offer parts of the result panel together and hands them to
// UIGameover, which also receives the button presses. The sprite lists are filled first, because
// pictures further down start from sprt_skin[0]. The card and the offer hang under one Room node,
// which goes to ResultEntrance as the thing to move, with the dim, the coin counter and ten coins.
// skin_sprite serves the lists and wraps its index, so kSkinCount itself gives skin_0 again.
std::string skin_sprite(std::size_t skin) { return "skin_" + std::to_string(skin % kSkinCount); }

void build_result_screen(SceneBuild& s) {
  engine::World& w = s.w;
  engine::Node& panel = *s.result;
  auto& result = panel.add_component<game::UIGameover>();

  // The pictures of what comes next: room i+1 for the i-th room unlock, skin n+1 after n claims.
  const std::size_t rooms = s.rooms.rooms.size();
  // The last room wraps round to the first: three rooms give the pictures of rooms 1, 2, 0. With
  // no rooms the loop doesn't run, so the modulo never divides by zero.
  for (std::size_t i = 0; i < rooms; ++i)
    result.sprt_world.push_back({s.rooms.rooms[(i + 1) % rooms].picture});
  // The index stops at the last skin instead of wrapping, so the final two entries show the same
  // picture. kSkinCount has to be at least 1, or the sprt_skin[0] read below has no element.
  for (std::size_t n = 0; n < kSkinCount; ++n)
    result.sprt_skin.push_back({skin_sprite(std::min(n + 1, kSkinCount - 1))});
  result.sprt_finish = {"result_win"};
  result.sprt_fail = {"result_fail"};

  engine::Image& dim = backdrop(w, panel, "Dim", colour::kDim, true);
  // The card and the skin offer fit the shortest screen above the banner's strip, the outcome
  // picture standing out of the card's top by a quarter of its height.
  engine::Node& room = above_banner(w, panel, "Room");
  engine::Node& card =
      image(w, room, "Card", "panel", colour::kCard, kCentre, {0.0f, 18.0f}, {600.0f, 504.0f}, true)
          .node();
  result.img_result = image(w, card, "imgResult", "result_win", colour::kWhite, kTop,
                            {0.0f, -36.0f}, {136.0f, 136.0f});
  result.txt_result = label(w, card, names::kResultText, "", 56.0f, colour::kOrange, kTop,
                            {0.0f, 98.0f}, {560.0f, 66.0f}, true);
  result.txt_level = label(w, card, "txtLevel", "Level : 1", 32.0f, colour::kInk, kTop,
                           {0.0f, 160.0f}, {400.0f, 40.0f});

  // The reward (196 to 250 from the card's top) and UnlockInfo (250 to 402) share their space with
  // failImg (200 to 406), so a win's parts and a loss's can't be shown together.
  engine::Node& reward = rect(w, card, "RewardgetUI", kTop, {0.0f, 196.0f}, {240.0f, 54.0f});
  image(w, reward, "Coin", "coin", colour::kWhite, kLeft, {28.0f, 0.0f}, {48.0f, 48.0f});
  // Fixed text: only the enclosing node is passed to UIGameover, not this label, so a change of
  // the reward has to be made here too.
  label(w, reward, "Amount", "+15", 42.0f, colour::kGold, kLeft, {86.0f, 0.0f}, {130.0f, 52.0f},
        true, engine::TextAlign::Left);
  result.RewardgetUI = reward;

  // What a win unlocks: the next room and the next skin, filling up as levels are won.
  engine::Node& unlock = rect(w, card, "UnlockInfo", kTop, {0.0f, 250.0f}, {540.0f, 152.0f});
  engine::Node& world_frame = image(w, unlock, "WorldFrame", "rounded_rect", colour::kInk, kTopLeft,
                                    {28.0f, 0.0f}, {190.0f, 114.0f})
                                  .node();
  // Starts with the same picture as sprt_world[0] when there are two rooms or more; otherwise room
  // 1 doesn't exist and a plain "white" stands in.
  result.img_world = image(w, world_frame, "imgWorld",
                           s.rooms.rooms.size() > 1 ? s.rooms.rooms[1].picture : "white",
                           colour::kWhite, kCentre, {0.0f, 0.0f}, {180.0f, 104.0f});
  // The picture fills its 180 by 104 box whatever its own shape, which keeps an even border of 5
  // inside the 190 by 114 frame.
  result.img_world->preserve_aspect = false;
  // The odd offset centres the text under the room picture: -27 + 300 / 2 = 123, and the frame's
  // middle is 28 + 190 / 2 = 123.
  result.txt_unlock = label(w, unlock, "txtUnlock", "", 26.0f, colour::kInk, kBottomLeft,
                            {-27.0f, 0.0f}, {300.0f, 34.0f});
  auto& silhouette =
      image(w, unlock, "fillUnlock", "mosquito_white", Vec4{0.75f, 0.74f, 0.8f, 1.0f}, kTopRight,
            {-48.0f, -6.0f}, {124.0f, 124.0f});
  result.fillUnlock = silhouette;
  // Same size and place as its parent silhouette, so a rising vertical fill colours the pale shape
  // in. It starts empty.
  auto& progress = image(w, silhouette.node(), "imgMos", result.sprt_skin[0].name, colour::kWhite,
                         kCentre, {0.0f, 0.0f}, {124.0f, 124.0f});
  progress.fill_method = engine::FillMethod::Vertical;
  progress.fill_amount = 0.0f;
  result.img_mos = progress;
  // Centred under the silhouette: 220 / 2 = 110 from the right edge, as is 48 + 124 / 2.
  label(w, unlock, "SkinCaption", "NEXT SKIN", 26.0f, colour::kInk, kBottomRight, {0.0f, 0.0f},
        {220.0f, 34.0f});
  result.FalseAtLose.emplace_back(unlock);

  engine::Node& fail = rect(w, card, "failImg", kTop, {0.0f, 200.0f}, {540.0f, 206.0f});
  image(w, fail, "Impact", "star", colour::kGold, kTop, {10.0f, 0.0f}, {104.0f, 104.0f});
  image(w, fail, "Squashed", "mosquito", Vec4{0.7f, 0.7f, 0.72f, 1.0f}, kTop, {0.0f, 10.0f},
        {124.0f, 124.0f});
  image(w, fail, "Splat", "blood_drop", colour::kWhite, kTop, {60.0f, 56.0f}, {38.0f, 38.0f});
  label(w, fail, "Tip", "Lift off before the hand comes", 28.0f, colour::kInk, kTop, {0.0f, 138.0f},
        {520.0f, 34.0f});
  label(w, fail, "Tip2", "and mind the obstacles!", 28.0f, colour::kInk, kTop, {0.0f, 172.0f},
        {520.0f, 34.0f});
  result.failImg = fail;

  engine::Button& next = button(w, card, names::kNext, kBottom, {0.0f, -20.0f}, {300.0f, 92.0f},
                                captioned(colour::kGreen, "play", "NEXT", 44.0f));
  bind(next, result, &game::UIGameover::Next);
  result.btn_next = next.node();
  // Retry has the same anchor, offset and size as next, so only one of them may be active at a
  // time. Both nodes are handed over for that switch.
  engine::Button& retry = button(w, card, names::kRetry, kBottom, {0.0f, -20.0f}, {300.0f, 92.0f},
                                 captioned(colour::kBlood, "restart", "RETRY", 44.0f));
  bind(retry, result, &game::UIGameover::Restart);
  result.btn_retry = retry.node();

  // The skin offer, beside the card so that next stays in reach.
  engine::Node& offer = image(w, room, "UnlockSkin", "panel", colour::kCard, kRight,
                              {-20.0f, 20.0f}, {300.0f, 470.0f}, true)
                            .node();
  label(w, offer, "Title", "NEW SKIN!", 44.0f, colour::kPurple, kTop, {0.0f, 16.0f},
        {280.0f, 56.0f}, true);
  image(w, offer, "Glow", "glow", Vec4{1.0f, 0.85f, 0.3f, 0.8f}, kTop, {0.0f, 66.0f},
        {180.0f, 140.0f});
  result.img_skin = image(w, offer, "imgSkin", result.sprt_skin[0].name, colour::kWhite, kTop,
                          {0.0f, 74.0f}, {124.0f, 124.0f});
  label(w, offer, "Hint", "Watch a video\nto get it", 26.0f, colour::kInk, kTop, {0.0f, 202.0f},
        {280.0f, 64.0f});
  // Claim's lower edge is 96 above that of "No thanks", so the two stay apart only while
  // kTouchMin, the height of both, is below 96.
  engine::Button& claim =
      button(w, offer, names::kClaim, kBottom, {0.0f, -110.0f}, {240.0f, kTouchMin},
             captioned(colour::kGreen, "play", "CLAIM", 38.0f));
  bind(claim, result, &game::UIGameover::ClaimVideoShow);
  // A clear background leaves just the grey caption visible, while the button keeps its full touch
  // height.
  ButtonStyle plain;
  plain.color = colour::kClear;
  plain.caption = "No thanks";
  plain.font_size = 28.0f;
  plain.caption_color = colour::kGrey;
  engine::Button& no_thanks =
      button(w, offer, names::kNoThanks, kBottom, {0.0f, -14.0f}, {220.0f, kTouchMin}, plain);
  // Relies on button() giving its text child the name "Caption"; a rename there has to be followed
  // here.
  no_thanks.node().find_child("Caption")->get_component<engine::Text>()->outline = false;
  bind(no_thanks, result, &game::UIGameover::LoseIt);
  result.UnlockSkin = offer;

  // A win's coins fly from the middle into a counter in the corner before the card drops in.
  auto& entrance = panel.add_component<game::ResultEntrance>();
  // Room is passed rather than the card itself, so the skin offer moves along with it. The dim is
  // outside Room and is handed over separately.
  entrance.card = room.get_component<engine::UiRect>();
  entrance.dim = dim;
  engine::Node& counter =
      image(w, panel, "CoinCounter", "rounded_rect", Vec4{0.1f, 0.06f, 0.2f, 0.75f}, kTopRight,
            {-24.0f, 24.0f}, {220.0f, 64.0f})
          .node();
  // The target is the icon inside the counter, not the counter's own rect, which is passed as
  // coinCounter.
  entrance.coinTarget =
      image(w, counter, "Coin", "coin", colour::kWhite, kLeft, {36.0f, 0.0f}, {52.0f, 52.0f})
          .node()
          .get_component<engine::UiRect>();
  entrance.coinCount = label(w, counter, "Count", "0", 40.0f, colour::kGold, kLeft, {70.0f, 0.0f},
                             {140.0f, 56.0f}, true, engine::TextAlign::Left);
  entrance.coinCounter = counter.get_component<engine::UiRect>();
  engine::Node& flight = fill(w, panel, "CoinFlight");
  // All ten start stacked in the middle of a layer that fills the panel, outside Room, so moving
  // the card doesn't carry them along.
  for (int i = 0; i < 10; ++i)
    entrance.coins.emplace_back(image(w, flight, "Coin" + std::to_string(i), "coin", colour::kWhite,
                                      kCentre, {0.0f, 0.0f}, {54.0f, 54.0f})
                                    .node()
                                    .get_component<engine::UiRect>());
  // Kept in the SceneBuild so that code outside this function can reach the entrance; the panel
  // node holds the component.
  s.result_entrance = &entrance;
}

}  // namespace content
