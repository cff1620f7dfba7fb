// Composite: a sprite drawn as a group of part sprites placed in its own frame.
#pragma once

#include <vector>

#include "sprite.h"

class Composite : public Sprite {
public:
    // Placed at (x, y); registers like Sprite(x, y, owner). No repaint.
    Composite(double x, double y, Composite* owner = nullptr);
    // Parts are not owned and a sprite has one owner, so composites are not copied.
    Composite(const Composite&) = delete;
    Composite& operator=(const Composite&) = delete;
    // Detaches the parts (they stay alive, no longer drawn through this composite).
    ~Composite() override;

    // Appends p (not owned) and makes this its one owner. Ignored for null, for this
    // composite and for its own owners. A part destroyed first leaves the list itself.
    void addPart(Sprite* p);
    void removePart(Sprite* p);
    const std::vector<Sprite*>& getParts() const { return parts; }

    // When visible, paints every part with this composite's placement as parent pose
    // (Pose(*p, pose) under a parent p).
    void paint(Pose* p) override;

protected:
    std::vector<Sprite*> parts;
};
