// WaitingSparkle: the sparkle that flies round the middle of a station while the child has
// nothing to touch for a while (the hand spa's nails being filed and the grid on its way, the
// salon's clock while the curls set), so the game is seen to go on. A light gold-to-pink trail,
// "particles/waitingSparkle.plist", named "waitingSparkle".
#pragma once

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

class WaitingSparkle {
 public:
  static constexpr const char* kName = "waitingSparkle";

  // Makes the sparkle, stopped, as a child of the station layer.
  void build(engine::Node* layer, int z);
  // Starts it flying its round, unless it flies already.
  void start();
  // Stops it: it ends its trail and waits at the start of its round.
  void stop();
  bool isFlying() const { return flying_; }
  engine::ParticleSystem* sparkle() const { return sparkle_; }

 private:
  engine::ParticleSystem* sparkle_ = nullptr;  // a child of the layer
  bool flying_ = false;
};
