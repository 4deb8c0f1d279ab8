/*
 * Defines the shared reference that on_enable() points at the component enabled last.
 */
#include "game/feedback/FeedbackEffects.h"

namespace game {

engine::Ref<FeedbackEffects> FeedbackEffects::instance;

}  // namespace game
