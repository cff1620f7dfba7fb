// The main screen and the menus: which screen follows which press.
#include "menu.h"

#include <cstring>
#include <iostream>
#include <optional>

#include "canvas.h"
#include "console.h"
#include "exit_status.h"
#include "plotter.h"
#include "process.h"
#include "rectangle.h"
#include "screens.h"
#include "tools.h"
#include "widgets.h"

namespace {

// Where a screen's button leads: back to the main screen, or to a new tools screen.
enum class Next { mainScreen, toolsScreen };

// The main screen: MENU and EXIT, each a frame with its label.
struct MainScreen {
    Button c1{kMenuButton, "  MENU  ", "blue"};
    Button r0{kExitButton, "EXIT", "red"};

    // Both frames, then both labels.
    void hide() { hideInOrder({&c1.frame(), &r0.frame(), &c1.label(), &r0.label()}); }
};

// The tools screen without its "GO BACK": the frame r7 around the five tool buttons, made from
// the top down.
struct ToolColumn {
    Rectangle r7{600, 300, 250, 500};
    Button r5{kGraphPlotterButton, "GRAPH PLOTTER"};
    Button r1{kIntegratorButton, "INTEGRATOR"};
    Button r2{kDifferentiatorButton, "DIFFERENTIATOR"};
    Button r3{kArcLengthButton, "ARC LENGTH FINDER"};
    Button r4{kCalculatorButton, "CALCULATOR"};

    // The tool frames from INTEGRATOR down, then GRAPH PLOTTER's, then r7, then the labels in
    // the same order.
    void hide() {
        hideInOrder({&r1.frame(), &r2.frame(), &r3.frame(), &r4.frame(), &r5.frame(), &r7,
                     &r1.label(), &r2.label(), &r3.label(), &r4.label(), &r5.label()});
    }

    // The computing tool whose button the press k hits, top to bottom, or nullptr.
    using Tool = void (*)();
    Tool toolAt(int k) const {
        if (r1.hit(k)) return integrator;
        if (r2.hit(k)) return differentiator;
        if (r3.hit(k)) return arcLengthFinder;
        if (r4.hit(k)) return calculator;
        return nullptr;
    }
};

// The plot choice screen: its two buttons.
struct PlotChoice {
    Button norp{kPlotFunctionButton, "PLOT A FUNCTION"};
    Button derp{kPlotDerivativeButton, "PLOT DERIVATIVE"};

    // One button after the other, its frame before its label.
    void hide() {
        norp.hide();
        derp.hide();
    }

    // What the press k asks to plot, if it hits one of the two buttons.
    std::optional<PlotMode> modeAt(int k) const {
        if (norp.hit(k)) return PlotMode::function;
        if (derp.hit(k)) return PlotMode::derivative;
        return std::nullopt;
    }
};

// The plot choice screen, entered from the tools screen with its "GO BACK" still shown.
Next plotChoice(Button& back) {
    PlotChoice choice;
    for (;;) {
        // The click code of the press: the plot's mode where it hits one of the two buttons.
        const int sel = canvas::getClick();
        const std::optional<PlotMode> mode = choice.modeAt(sel);
        if (!mode && !back.hit(sel)) continue;
        choice.hide();
        back.hide();
        if (!mode) return Next::toolsScreen;
        Graphplotter(*mode);
        thankYouBox();
        return Next::mainScreen;
    }
}

// One tools screen, from its making to the end of what its button leads to.
Next toolsScreen() {
    ToolColumn tools;
    Button back{kBackButton, "GO BACK"};
    for (;;) {
        const int c = canvas::getClick();
        if (back.hit(c)) return Next::mainScreen;
        if (tools.r5.hit(c)) {
            tools.hide();
            return plotChoice(back);
        }
        const ToolColumn::Tool tool = tools.toolAt(c);
        if (!tool) continue;
        back.hide();
        tools.hide();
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
    canvas::initCanvas("PLOT GRAPH", kWindowWidth, kWindowHeight);
    try {
        for (;;) {
            MainScreen screen;
            const int ch = canvas::getClick();
            if (screen.c1.hit(ch)) {
                screen.hide();
                Menu();
            }
            if (screen.r0.hit(ch)) return exit_status::kExit;
        }
    } catch (const EndOfInput&) {
        std::cerr << process::programName() << ": the console input ended" << std::endl;
        return exit_status::kEndOfInput;
    } catch (const OutputFailed& e) {
        std::cerr << process::programName() << ": cannot write the console output"
                  << (e.error != 0 ? std::string(": ") + std::strerror(e.error) : "") << std::endl;
        return exit_status::kOutputFailed;
    }
}
