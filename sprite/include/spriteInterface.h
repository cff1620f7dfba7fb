// The operations every drawable object of the library offers, in a fixed slot order.
#pragma once

#include <string>

#include "common_def.h"
#include "pose.h"

class Sprite;

// No data and no behaviour: Sprite implements every operation. Angles are radians,
// clockwise on screen (y is down), except left/right which take degrees. A true repaintP
// repaints the whole canvas at the end of the operation.
class SpriteInterface {
public:
    virtual void forward(double distance) = 0;                                  // 0
    virtual void penDown(bool down = true) = 0;                                 // 1
    virtual void penUp(bool up = true) = 0;                                     // 2
    virtual void left(double Dangle, bool repaintP = true) = 0;                 // 3
    virtual void right(double Dangle, bool repaintP = true) = 0;                // 4
    virtual void paint(Pose* p) = 0;                                            // 5
    virtual void show() = 0;                                                    // 6
    virtual void hide() = 0;                                                    // 7
    virtual void rotate(double angle, bool repaintP = true) = 0;                // 8
    virtual void face(Sprite& s) = 0;                                           // 9
    virtual void face(double x, double y, bool repaintP = true) = 0;            // 10
    virtual void setScale(double factor, bool repaintP = true) = 0;             // 11
    virtual void scale(double factor, bool repaintP = true) = 0;                // 12
    virtual void move(double xshift, double yshift, bool repaintP = true) = 0;  // 13
    virtual void moveTo(double x, double y, bool repaintP = true) = 0;          // 14
    virtual void print(const std::string& msg) = 0;                             // 15
    virtual Position getOrigin() = 0;                                           // 16
    virtual void setZIndex(float new_z_index) = 0;                              // 17
    virtual float getZIndex() = 0;                                              // 18
    virtual Position getAtan2() = 0;                                            // 19
    virtual double getOrientation() = 0;                                        // 20

    virtual ~SpriteInterface() = default;
};
