// Text: a one-line label centred on its position; its top is 8 pixels above the position.
// Rotation and scale of the pose do not affect it.
#pragma once

#include <string>

#include "sprite.h"

class Text : public Sprite {
public:
    Text(double x, double y, const std::string& message, Composite* owner = nullptr);
    // The number as a default output stream writes it: 6 significant digits, 0.3, 1,
    // 1.23457e+06.
    Text(double x, double y, double value, Composite* owner = nullptr);
    explicit Text(Composite* owner = nullptr);

    virtual void init(double x, double y, const std::string& message);  // 24
    // Pose Pose(x, y), new message, then show (repaints).
    virtual void reset(double x, double y, const std::string& message);  // 25
    virtual void init(double x, double y, double value);                 // 26
    virtual void reset(double x, double y, double value);                // 27

    // New message, then repaint.
    void setMessage(const std::string& msg);
    const std::string& getMessage() const { return message; }

    void paint(Pose* p) override;

protected:
    std::string message;
};
