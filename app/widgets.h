// Screen widgets shared by the screens and tools: the button test and the three boxes.
#pragma once

#include <memory>

// Whether click code k (x * 65536 + y) lies strictly inside the button centred at (cx, cy)
// of size w x h: a press on the outline is no hit.
bool buttonHit(int k, double cx, double cy, double w, double h);

// Writes message and an empty line on the console, shows the red box with the message for
// 5 seconds, then removes it.
void errorBox(const char* message);

// The green "THANKYOU FOR USING OUR PROGRAM!" box for 3 seconds.
void thankYouBox();

// The console prompt box: constructing it shows the box and returns once "OK" has been
// clicked, with the box hidden. Its sprites live, hidden, until it is destroyed at the end of
// the tool that made it.
class ConsolePromptBox {
public:
    ConsolePromptBox();
    ~ConsolePromptBox();
    ConsolePromptBox(const ConsolePromptBox&) = delete;
    ConsolePromptBox& operator=(const ConsolePromptBox&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
