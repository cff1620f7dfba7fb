// Sprite: registration, visibility, colour, imprinting, movement and z-order.
#include "sprite.h"

#include <cmath>
#include <iostream>

#include "canvas.h"
#include "canvas_internal.h"
#include "composite.h"
#include "line.h"

namespace {
// Holds the pose, colour and flags common to the shapes and keeps each sprite either in the canvas
// registry or with the composite that owns it. The registry is ordered by z-index and painted in
// that order, so higher sprites cover lower ones. Changes to a sprite end in a canvas repaint,
// which needs initCanvas to have run. Where a method takes repaintP, false calls flushBeforeChange
// ahead of the change and leaves out the method's own repaint.
constexpr double kPi = 3.14159265358979323846;
// Looked up once: every sprite starts black.
const Color kBlack = COLOR(0, 0, 0);
}  // namespace

float Sprite::max_z_index = 0;

Sprite::Sprite(Composite* owner) : pose() { init(owner); }

Sprite::Sprite(double dx, double dy, Composite* owner) : pose(dx, dy) { init(owner); }

// The copy registers at the top level even when the source is a composite's part. It takes the
// same z-index, and equal keys keep insertion order.
Sprite::Sprite(const Sprite& other)
    : SpriteInterface(),
      z_index(other.z_index),
      pose(other.pose),
      visible(other.visible),
      color(other.color),
      fill(other.fill),
      penIsDown(other.penIsDown) {
    canvas::addSprite(this);
}

Sprite& Sprite::operator=(const Sprite& other) {
    if (this == &other) return *this;
    hide();
    canvas::detail::flushBeforeChange();
    // The registry is sorted by z-index, so an entry cannot change its key in place.
    bool registered = canvas::detail::unregisterAll(this);
    z_index = other.z_index;
    pose = other.pose;
    visible = other.visible;
    color = other.color;
    fill = other.fill;
    penIsDown = other.penIsDown;
    // Only a sprite that was registered goes back in, so a composite's part stays out of the top
    // level.
    if (registered) canvas::addSprite(this);
    return *this;
}

Sprite::~Sprite() {
    if (owner_) owner_->removePart(this);
    // Every entry goes, so no pointer to this object survives in the registry.
    canvas::detail::unregisterAll(this);
    // The entries are already gone, so this finds nothing and serves for the repaint it ends with.
    canvas::removeSprite(this);
}

void Sprite::init(Composite* owner) {
    visible = true;
    color = kBlack;
    fill = false;
    penIsDown = false;
    max_z_index += 1;
    // Set before addSprite, which sorts by this key. The counter grows with each sprite built
    // here, so the first gets 1 and the next 2.
    z_index = max_z_index;
    if (owner)
        owner->addPart(this);
    else
        canvas::addSprite(this);
}

void Sprite::reset(double dx, double dy, Composite* /*owner*/) {
    // A new pose replaces the old one, so earlier turns and scaling are dropped.
    pose = Pose(dx, dy);
    canvas::repaint();
}

Sprite& Sprite::setColor(Color c, bool repaintP) {
    if (!repaintP) canvas::detail::flushBeforeChange();
    color = c;
    if (repaintP) canvas::repaint();
    return *this;
}

void Sprite::setFill(bool v, bool repaintP) {
    if (!repaintP) canvas::detail::flushBeforeChange();
    fill = v;
    if (repaintP) canvas::repaint();
}

void Sprite::imprint(bool repaintP) {
    if (!repaintP) {
        // Paints on the background page without composing a frame, so the mark shows from the next
        // repaint.
        canvas::c_imprint(this);
        return;
    }
    canvas::detail::imprintOnBackground(this);
    canvas::repaint();
}

void Sprite::forward(double distance) {
    Position image = pose.unitX();
    move(image.x * distance, image.y * distance, true);
}

void Sprite::penDown(bool down) { penIsDown = down; }

void Sprite::penUp(bool up) { penIsDown = !up; }

// Degrees become radians and left is the negative turn: left(90) rotates by about -1.5708.
void Sprite::left(double Dangle, bool repaintP) { rotate(-Dangle * kPi / 180, repaintP); }

void Sprite::right(double Dangle, bool repaintP) { rotate(Dangle * kPi / 180, repaintP); }

void Sprite::paint(Pose* /*p*/) {}

void Sprite::show() {
    visible = true;
    canvas::repaint();
}

void Sprite::hide() {
    visible = false;
    canvas::repaint();
}

void Sprite::rotate(double angle, bool repaintP) {
    if (!repaintP) canvas::detail::flushBeforeChange();
    // The turn is the inner pose, so the sprite turns about its own origin.
    pose = Pose(pose, Pose(angle));
    if (repaintP) canvas::repaint();
}

void Sprite::face(Sprite& s) {
    Position org = s.getOrigin();
    face(org.x, org.y, true);
}

void Sprite::face(double x, double y, bool repaintP) {
    Position image = pose.unitX();
    double angle = std::atan2(image.y, image.x);
    Position origin = getOrigin();
    double target = std::atan2(y - origin.y, x - origin.x);
    // Turns by the difference between the wanted and current headings. From (0, 0) heading along
    // +x, face(0, 10) rotates by about 1.5708. A target equal to the origin gives atan2(0, 0) = 0,
    // the +x heading.
    rotate(target - angle, repaintP);
}

void Sprite::setScale(double factor, bool repaintP) {
    if (!repaintP) canvas::detail::flushBeforeChange();
    pose.setScale(factor);
    if (repaintP) canvas::repaint();
}

void Sprite::scale(double factor, bool repaintP) {
    if (!repaintP) canvas::detail::flushBeforeChange();
    pose = Pose(pose, Pose(factor, true));
    if (repaintP) canvas::repaint();
}

void Sprite::move(double xshift, double yshift, bool repaintP) {
    if (!repaintP) canvas::detail::flushBeforeChange();
    Position oldorigin = pose.getOrigin();
    // The shift is the outer pose here, so it follows the outer axes whatever the sprite's own
    // turn.
    pose = Pose(Pose(xshift, yshift), pose);
    if (penIsDown) {
        // The trace has the line defaults (black, width 2), not this sprite's colour.
        Line trace(oldorigin.x, oldorigin.y, oldorigin.x + xshift, oldorigin.y + yshift);
        // Imprinted on the background, the trace outlasts this temporary line, whose destructor
        // unregisters it at the end of the block.
        trace.imprint(false);
    }
    if (repaintP) canvas::repaint();
}

void Sprite::moveTo(double x, double y, bool repaintP) {
    Position oldorigin = pose.getOrigin();
    // Going through move lets a lowered pen draw here too; from (10, 20) to (50, 20) the shift is
    // (40, 0).
    move(x - oldorigin.x, y - oldorigin.y, repaintP);
}

void Sprite::print(const std::string& msg) { std::cout << msg << " Undefined.\n"; }

Position Sprite::getOrigin() { return pose.getOrigin(); }

void Sprite::setZIndex(float new_z_index) {
    // Holds back the repaint inside removeSprite, so no frame appears without the sprite; endFrame
    // then paints once.
    canvas::beginFrame();
    canvas::removeSprite(this);
    z_index = new_z_index;
    canvas::addSprite(this);
    canvas::endFrame();
}

float Sprite::getZIndex() { return z_index; }

Position Sprite::getAtan2() { return pose.getAtan2(); }

double Sprite::getOrientation() { return pose.getOrientation(); }

double Sprite::getX() { return pose.X(); }

double Sprite::getY() { return pose.Y(); }

double Sprite::getScale() { return pose.getScale(); }
