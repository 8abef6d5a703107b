// The gentle answer to a touch that is not yet the right one (a look-alike out of its turn): the
// node wobbles a little and a soft sound plays. Never a failure sound: a small child is shown
// that the thing heard the touch, and the idle hint then shows the right one.
#pragma once

namespace engine {
class Node;
}  // namespace engine

void answerGently(engine::Node* node);
