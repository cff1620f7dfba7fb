// Sprite: the base of every drawable object.
//
// A sprite is retained: while it exists and is visible, every repaint of the canvas draws
// it again, in ascending z-index (ties in registration order). It registers itself with the
// canvas when constructed (or with its owner Composite when one is given) and unregisters
// when destroyed, which repaints. Neither the canvas nor a composite owns a sprite.
#pragma once

#include "common_def.h"
#include "pose.h"
#include "spriteInterface.h"

class Composite;
namespace canvas {
namespace detail {
class Registry;
}
}  // namespace canvas

class Sprite : public virtual SpriteInterface {
public:
    // Identity pose (or a translation to (dx, dy)), then init(owner). No repaint.
    explicit Sprite(Composite* owner = nullptr);
    Sprite(double dx, double dy, Composite* owner = nullptr);
    // The copy takes the source's z-index, pose, visibility, colour, fill and pen, and
    // registers with the canvas (never with a composite) just after the source. No repaint.
    Sprite(const Sprite& other);
    // Hides the target (repainting), then copies the same six fields. The target is
    // re-sorted in the canvas registry under its new z-index; no repaint afterwards.
    Sprite& operator=(const Sprite& other);
    // Leaves its owner's parts (if any) and the canvas registry, then repaints. What the
    // sprite imprinted stays on the background.
    ~Sprite() override;

    // Visible, black, unfilled, pen up, next z-index; registers with owner or canvas.
    void init(Composite* owner);
    // Pose becomes a translation to (dx, dy), then repaint; owner is not used.
    void reset(double dx, double dy, Composite* owner = nullptr);

    Sprite& setColor(Color c, bool repaintP = true);
    void setFill(bool v = true, bool repaintP = true);
    // Draws the sprite permanently onto the background; a hidden sprite leaves nothing.
    void imprint(bool repaintP = true);

    void forward(double distance) override;
    void penDown(bool down = true) override;
    void penUp(bool up = true) override;
    void left(double Dangle, bool repaintP = true) override;
    void right(double Dangle, bool repaintP = true) override;
    void paint(Pose* p) override;  // draws nothing
    void show() override;
    void hide() override;
    void rotate(double angle, bool repaintP = true) override;
    void face(Sprite& s) override;
    // Repaints only when repaintP is true.
    void face(double x, double y, bool repaintP = true) override;
    void setScale(double factor, bool repaintP = true) override;
    void scale(double factor, bool repaintP = true) override;
    // Shift in the parent's frame. With the pen down a black width-2 trace is imprinted
    // from the old to the new origin, and the canvas repaints whatever repaintP says.
    void move(double xshift, double yshift, bool repaintP = true) override;
    void moveTo(double x, double y, bool repaintP = true) override;
    void print(const std::string& msg) override;
    Position getOrigin() override;
    // Re-sorts under the new z-index (last among equals, so on top) with one repaint.
    // Ends any frame the caller had begun.
    void setZIndex(float new_z_index) override;
    float getZIndex() override;
    Position getAtan2() override;
    double getOrientation() override;
    virtual double getX();      // 21
    virtual double getY();      // 22
    virtual double getScale();  // 23

    Color getColor() const { return color; }
    bool isVisible() const { return visible; }
    bool getFill() const { return fill; }
    bool isPenDown() const { return penIsDown; }
    const Pose& getPose() const { return pose; }
    // The composite this sprite is a part of, or nullptr.
    Composite* getOwner() const { return owner_; }

    // Shared by all sprites; every init adds 1 and takes the new value. Never decreases.
    static float max_z_index;

protected:
    float z_index;
    Pose pose;
    bool visible;
    Color color;
    bool fill;
    bool penIsDown;

private:
    friend class Composite;
    friend class canvas::detail::Registry;
    Composite* owner_ = nullptr;
    // How many entries of the canvas registry point here; kept by the registry.
    int registrations_ = 0;
};
