#include "menu.h"

#include <iostream>

#include "canvas.h"
#include "console.h"
#include "evaluator.h"
#include "plotter.h"
#include "rectangle.h"
#include "text.h"
#include "tools.h"
#include "widgets.h"

namespace {

// Status when the console's input ends before "EXIT".
constexpr int kEndOfInputStatus = 4;

// Main screen buttons.
constexpr double kMainX = 600, kMainW = 300, kMainH = 60;
constexpr double kMenuY = 200, kExitY = 400;

// Tools screen: five buttons in a column, "GO BACK" in the bottom-right corner.
constexpr double kToolX = 600, kToolW = 200, kToolH = 50;
constexpr double kPlotterY = 100, kIntegratorY = 200, kDifferentiatorY = 300;
constexpr double kArcY = 400, kCalculatorY = 500;
constexpr double kBackX = 1130, kBackY = 560, kBackW = 100, kBackH = 40;

// Plot choice screen.
constexpr double kChoiceX = 600, kChoiceW = 300, kChoiceH = 50;
constexpr double kPlotFunctionY = 200, kPlotDerivativeY = 400;

bool hitsTool(int c, double y) { return buttonHit(c, kToolX, y, kToolW, kToolH); }

// Where a screen's button leads: back to the main screen, or to a fresh tools screen.
enum class Next { mainScreen, toolsScreen };

// The plot choice screen, entered from the tools screen with "GO BACK" still shown.
Next plotChoice(Sprite& back, Sprite& bk) {
    Rectangle norp(kChoiceX, kPlotFunctionY, kChoiceW, kChoiceH);
    Text norpl(kChoiceX, kPlotFunctionY, "PLOT A FUNCTION");
    Rectangle derp(kChoiceX, kPlotDerivativeY, kChoiceW, kChoiceH);
    Text derpl(kChoiceX, kPlotDerivativeY, "PLOT DERIVATIVE");
    for (;;) {
        sel = canvas::getClick();
        const bool plot = buttonHit(sel, kChoiceX, kPlotFunctionY, kChoiceW, kChoiceH) ||
                          buttonHit(sel, kChoiceX, kPlotDerivativeY, kChoiceW, kChoiceH);
        const bool goBack = !plot && buttonHit(sel, kBackX, kBackY, kBackW, kBackH);
        if (!plot && !goBack) continue;
        norp.hide();
        norpl.hide();
        derp.hide();
        derpl.hide();
        back.hide();
        bk.hide();
        if (!plot) return Next::toolsScreen;
        Graphplotter();
        thankYouBox();
        return Next::mainScreen;
    }
}

// One tools screen, from its making to the end of what its button leads to.
Next toolsScreen() {
    Rectangle r7(kToolX, 300, 250, 500);
    Rectangle r5(kToolX, kPlotterY, kToolW, kToolH);
    Text t5(kToolX, kPlotterY, "GRAPH PLOTTER");
    Rectangle r1(kToolX, kIntegratorY, kToolW, kToolH);
    Text t1(kToolX, kIntegratorY, "INTEGRATOR");
    Rectangle r2(kToolX, kDifferentiatorY, kToolW, kToolH);
    Text t2(kToolX, kDifferentiatorY, "DIFFERENTIATOR");
    Rectangle r3(kToolX, kArcY, kToolW, kToolH);
    Text t3(kToolX, kArcY, "ARC LENGTH FINDER");
    Rectangle r4(kToolX, kCalculatorY, kToolW, kToolH);
    Text t4(kToolX, kCalculatorY, "CALCULATOR");
    Rectangle back(kBackX, kBackY, kBackW, kBackH);
    Text bk(kBackX, kBackY, "GO BACK");

    for (;;) {
        const int c = canvas::getClick();
        if (buttonHit(c, kBackX, kBackY, kBackW, kBackH)) return Next::mainScreen;
        if (hitsTool(c, kPlotterY)) {
            r1.hide();
            r2.hide();
            r3.hide();
            r4.hide();
            r5.hide();
            r7.hide();
            t1.hide();
            t2.hide();
            t3.hide();
            t4.hide();
            t5.hide();
            return plotChoice(back, bk);
        }
        void (*tool)() = nullptr;
        if (hitsTool(c, kIntegratorY))
            tool = integrator;
        else if (hitsTool(c, kDifferentiatorY))
            tool = differentiator;
        else if (hitsTool(c, kArcY))
            tool = arcLengthFinder;
        else if (hitsTool(c, kCalculatorY))
            tool = calculator;
        if (!tool) continue;
        back.hide();
        bk.hide();
        r1.hide();
        r2.hide();
        r3.hide();
        r4.hide();
        r5.hide();
        r7.hide();
        t1.hide();
        t2.hide();
        t3.hide();
        t4.hide();
        t5.hide();
        tool();
        return Next::mainScreen;
    }
}

}  // namespace

void Menu() {
    // "GO BACK" on the plot choice screen comes back here: the screens it leaves are gone
    // before the next tools screen is made, so round trips keep neither stack nor sprites.
    while (toolsScreen() == Next::toolsScreen) {
    }
}

int plotgraphMain() {
    resetConsoleInput();
    canvas::initCanvas("PLOT GRAPH", 1200, 600);
    try {
        for (;;) {
            Rectangle c1(kMainX, kMenuY, kMainW, kMainH);
            c1.setColor(COLOR("blue"), true);
            Text t0(kMainX, kMenuY, "  MENU  ");
            t0.setColor(COLOR("blue"), true);
            Rectangle r0(kMainX, kExitY, kMainW, kMainH);
            r0.setColor(COLOR("red"), true);
            Text t(kMainX, kExitY, "EXIT");
            t.setColor(COLOR("red"), true);

            const int ch = canvas::getClick();
            if (buttonHit(ch, kMainX, kMenuY, kMainW, kMainH)) {
                c1.hide();
                r0.hide();
                t0.hide();
                t.hide();
                Menu();
            }
            if (buttonHit(ch, kMainX, kExitY, kMainW, kMainH)) return 0;
        }
    } catch (const EndOfInput&) {
        std::cerr << "plotgraph: the console input ended" << std::endl;
        return kEndOfInputStatus;
    }
}
