/*
 * Builds the tree by recursion: createOfKind() makes the node and uses the fields special to its
 * kind, applyProperties() sets what all kinds share, then each child is built the same way and
 * attached in document order. The description is only read, so one can serve many trees.
 */
#include "engine/document/node_builder.h"

#include "engine/scene/editor_button.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"

namespace engine {
namespace {

Node* createOfKind(const NodeDescription& d) {
  switch (d.kind) {
    case NodeKind::Node:
      return Node::create();
    case NodeKind::Sprite: {
      Sprite* sprite = Sprite::create(d.picture);
      if (d.textureRect) sprite->setTextureRect(*d.textureRect);
      return sprite;
    }
    case NodeKind::Particle:
      return ParticleSystem::create(d.particleFile);
    case NodeKind::Button: {
      EditorButton* button = EditorButton::create(d.picture, d.pressedPicture, d.disabledPicture);
      button->setEnabled(d.enabled);
      return button;
    }
    case NodeKind::Progress: {
      ProgressTimer* bar = ProgressTimer::create(Sprite::create(d.picture));
      bar->setType(ProgressTimer::Type::Bar);
      bar->setMidpoint(d.midpoint);
      bar->setBarChangeRate(d.barChangeRate);
      bar->setPercentage(d.percentage);
      return bar;
    }
  }
  // Reached only by a value outside the enum; buildNodeTree() dereferences the result, so a node
  // must come back.
  return Node::create();
}

void applyProperties(const NodeDescription& d, Node& node) {
  node.setName(d.name);
  node.setTag(d.tag);
  node.setPosition(d.position);
  node.setAnchorPoint(d.anchor);
  // Runs after createOfKind(), so a size from the document replaces the one creation gave; without
  // one, the node keeps its own.
  if (d.size) node.setContentSize(*d.size);
  node.setScale(d.scaleX, d.scaleY);
  node.setRotation(d.rotation);
  node.setVisible(d.visible);
  node.setOpacity(d.opacity);
  node.setLocalZOrder(d.localZ);
  node.setGlobalZOrder(d.globalZ);
}

}  // namespace

Node* buildNodeTree(const NodeDescription& description) {
  Node* node = createOfKind(description);
  applyProperties(description, *node);
  for (const NodeDescription& child : description.children) {
    // Passes the same z that applyProperties() has already set on the child, so the two agree.
    node->addChild(buildNodeTree(child), child.localZ);
  }
  return node;
}

}  // namespace engine
