/*
 * Drives a rewarded video from its first frame to its closing. Each update adds real time,
 * refreshes the bar and label, announces the end once through on_end, then lets a script close the
 * ad as a viewer would. close reports through on_close whether the end was reached.
 */
#include "platform/adsim/ad_countdown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace platform::adsim {

namespace {
// How long a scripted "finished" viewer looks at the end card before closing.
constexpr double kEndCardSeconds = 0.5;
}  // namespace

void AdCountdown::update() {
  if (closed_) return;
  elapsed_ += world().time().unscaled_delta();
  const double left = std::max(0.0, seconds - elapsed_);
  // A video of zero length shows a full bar instead of dividing by zero.
  if (bar)
    bar->set_fill_amount(seconds > 0.0 ? static_cast<float>(std::min(1.0, elapsed_ / seconds))
                                       : 1.0f);
  if (!ended_ && left <= 0.0) {
    ended_ = true;
    if (label) label->text = "Reward earned!";
    if (done_mark) done_mark->set_active(true);
    if (on_end) on_end();
    // on_end may itself have closed the ad, and then the script has nothing left to do.
    if (closed_) return;
  } else if (!ended_ && label) {
    label->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
  }
  if (!script) return;
  // With 5 s of video, a skipping viewer closes at 2.5 s and a finishing one at 5.5 s, after the
  // end card.
  if (*script == ScriptedResult::Skipped && !ended_ && elapsed_ >= seconds * 0.5) close();
  if (*script == ScriptedResult::Finished && ended_ && elapsed_ >= seconds + kEndCardSeconds)
    close();
}

void AdCountdown::close() {
  if (closed_) return;
  // Set before on_close runs, so a second close from inside it returns at once and the outcome is
  // reported once.
  closed_ = true;
  node().destroy();
  if (on_close) on_close(ended_);
}

}  // namespace platform::adsim
