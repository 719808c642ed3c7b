/*
 * Owners delete what they own, and a component deleted early takes itself off its owner's list.
 */
#include "platform/ui/component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // Owned components go first, newest first.
  while (!owned_.empty()) {
    TComponent* c = owned_.back();
    owned_.pop_back();
    // Cleared so the child's destructor skips its search of this list.
    c->owner_ = nullptr;
    delete c;
  }
  if (owner_) {
    auto& list = owner_->owned_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}
