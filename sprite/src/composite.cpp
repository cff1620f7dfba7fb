// Composite: parts drawn under the composite's placement.
#include "composite.h"

#include <algorithm>

#include "canvas_internal.h"

Composite::Composite(double x, double y, Composite* owner) : Sprite(x, y, owner) {}

Composite::~Composite() {
    // The parts outlive us; they must not try to leave a list that is gone.
    for (Sprite* part : parts)
        if (part->owner_ == this) part->owner_ = nullptr;
    parts.clear();
}

void Composite::addPart(Sprite* p) {
    if (!p) return;
    canvas::detail::flushBeforeChange();
    // A composite drawn inside itself would paint forever.
    for (Composite* c = this; c; c = c->owner_)
        if (c == p) return;
    // One owner at a time, so a destroyed part is always found in the right list.
    if (p->owner_ && p->owner_ != this) p->owner_->removePart(p);
    p->owner_ = this;
    parts.push_back(p);
}

void Composite::removePart(Sprite* p) {
    canvas::detail::flushBeforeChange();
    parts.erase(std::remove(parts.begin(), parts.end(), p), parts.end());
    if (p && p->owner_ == this) p->owner_ = nullptr;
}

void Composite::paint(Pose* p) {
    if (!visible) return;
    Pose placement = p ? Pose(*p, pose) : pose;
    for (Sprite* part : parts) part->paint(&placement);
}
