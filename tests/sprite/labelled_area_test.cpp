// Labelled areas: the list the surface receives, in reading order, following each area's
// life, and handed over only while a window is open.
#include "labelled_area.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "text.h"

namespace {

using canvas::AreaRole;
using canvas::LabelledArea;

// The surface's list as "label@left,top,widthxheight" (a message marked with "!", a
// description with "?").
std::vector<std::string> surfaceList() {
    std::vector<std::string> out;
    for (const surface::LabelledArea& a : surface::labelledAreas()) {
        const char* mark = a.role == LABELLED_MESSAGE       ? "!"
                           : a.role == LABELLED_DESCRIPTION ? "?"
                                                            : "";
        out.push_back(mark + a.label + "@" + std::to_string(a.left) + "," + std::to_string(a.top) +
                      "," + std::to_string(a.width) + "x" + std::to_string(a.height));
    }
    return out;
}

// The same, once the canvas has handed down what it owes, as it does where frames are seen.
std::vector<std::string> handedDown() {
    canvas::flush();
    return surfaceList();
}

using LabelledAreas = CanvasTest;

TEST_F(LabelledAreas, ReadingOrderWhateverTheOrderMade) {
    // Made bottom-right first, as the plot choice screen is made under its "GO BACK".
    LabelledArea back(AreaRole::button, "GO BACK", 1080, 540, 100, 40);
    LabelledArea lower(AreaRole::button, "PLOT DERIVATIVE", 450, 375, 300, 50);
    LabelledArea right(AreaRole::button, "B", 700, 175, 10, 10);
    LabelledArea upper(AreaRole::button, "PLOT A FUNCTION", 450, 175, 300, 50);
    LabelledArea twin(AreaRole::message, "SAME PLACE", 450, 175, 300, 50);
    LabelledArea words(AreaRole::description, "A PLOT", 0, 0, 1200, 600);
    EXPECT_EQ(handedDown(), (std::vector<std::string>{
                                "?A PLOT@0,0,1200x600", "PLOT A FUNCTION@450,175,300x50",
                                "!SAME PLACE@450,175,300x50", "B@700,175,10x10",
                                "PLOT DERIVATIVE@450,375,300x50", "GO BACK@1080,540,100x40"}));
}

TEST_F(LabelledAreas, AnAreaLeavesWhenRemovedOrDestroyed) {
    LabelledArea stays(AreaRole::button, "STAYS", 0, 0, 10, 10);
    auto goes = std::make_unique<LabelledArea>(AreaRole::message, "GOES", 0, 20, 10, 10);
    {
        LabelledArea scoped(AreaRole::button, "SCOPED", 0, 40, 10, 10);
        EXPECT_EQ(handedDown().size(), 3u);
    }
    EXPECT_EQ(handedDown(), (std::vector<std::string>{"STAYS@0,0,10x10", "!GOES@0,20,10x10"}));
    goes->remove();
    EXPECT_EQ(handedDown(), std::vector<std::string>{"STAYS@0,0,10x10"});
    // Removed once: a second remove and the destruction hand nothing down again.
    const uint64_t generation = surface::labelledAreasGeneration();
    goes->remove();
    goes.reset();
    EXPECT_EQ(handedDown(), std::vector<std::string>{"STAYS@0,0,10x10"});
    EXPECT_EQ(surface::labelledAreasGeneration(), generation);
}

// The list follows the frames: a hidden label takes its area off with the frame that no
// longer shows it, not before, whether frames are composed lazily or at each repaint.
TEST_F(LabelledAreas, AnAreaShownWithASpriteFollowsItsVisibility) {
    for (bool reference : {false, true}) {
        SCOPED_TRACE(reference ? "reference repaint" : "lazy repaint");
        ReferenceRepaint mode(reference);
        restart();
        Text label(100, 100, "OK");
        LabelledArea ok(AreaRole::button, "OK", 50, 75, 100, 50, &label);
        LabelledArea always(AreaRole::message, "ALWAYS", 0, 0, 10, 10);
        EXPECT_EQ(handedDown(), (std::vector<std::string>{"!ALWAYS@0,0,10x10", "OK@50,75,100x50"}));
        label.hide();
        if (!reference) {
            EXPECT_EQ(surfaceList().size(), 2u) << "before the frame that hides it";
        }
        EXPECT_EQ(handedDown(), std::vector<std::string>{"!ALWAYS@0,0,10x10"});
        label.show();
        EXPECT_EQ(handedDown().size(), 2u);
        // Frames that change nothing hand nothing down again.
        const uint64_t generation = surface::labelledAreasGeneration();
        canvas::repaint();
        canvas::flush();
        EXPECT_EQ(surface::labelledAreasGeneration(), generation);
    }
}

TEST_F(LabelledAreas, HandedDownOnlyWhileAWindowIsOpen) {
    LabelledArea kept(AreaRole::button, "KEPT", 5, 5, 10, 10);
    // A new window receives the list, though it did not change.
    canvas::flush();
    canvas::closeCanvas();
    EXPECT_TRUE(surfaceList().empty());
    canvas::initCanvas("test", kWidth, kHeight);
    EXPECT_EQ(surfaceList(), std::vector<std::string>{"KEPT@5,5,10x10"});

    canvas::closeCanvas();
    LabelledArea madeWhileClosed(AreaRole::button, "LATER", 5, 50, 10, 10);
    EXPECT_TRUE(handedDown().empty());
    canvas::initCanvas("test", kWidth, kHeight);
    EXPECT_EQ(surfaceList(), (std::vector<std::string>{"KEPT@5,5,10x10", "LATER@5,50,10x10"}));
}

}  // namespace
