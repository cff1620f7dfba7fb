// The whole application in-process: scripted presses on the headless surface, console lines
// on std::cin, and the complete console transcript compared exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "console_redirect.h"
#include "evaluator.h"
#include "headless.h"
#include "menu.h"

namespace {

using Press = std::pair<int, int>;

// Buttons of the screens, each pressed in its middle.
const Press kMenu{600, 200}, kExit{600, 400};
const Press kPlotter{600, 100}, kIntegrator{600, 200}, kDifferentiator{600, 300},
    kArcLength{600, 400}, kCalculator{600, 500}, kBack{1130, 560};
const Press kPlotFunction{600, 200};
const Press kOk{600, 320};

constexpr unsigned long kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr int kErrorPauseMs = 5000;
constexpr int kThankYouPauseMs = 3000;

// Pieces of the console dialogue.
const std::string kLower = "Enter the Lower Limit 'a' :\n";
const std::string kUpper = "Enter the Upper Limit 'b' :\n";
const std::string kThanks = "THANKYOU FOR USING OUR PROGRAM!\n\n";
const std::string kSyntax = "INVALID SYNTAX !!!\n\n";
const std::string kDomain = "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!\n\n";
const std::string kPoint = "PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!\n\n";
const std::string kKidding = "!!!  Are you Kidding  !!!\n\nTry Again\n\n";
const std::string kUnderline = "____________________________________\n\n";
const std::string kLess =
    kUnderline + "Upper Limit is less than Lower Limit\n\n" + kUnderline + "Try Again\n\n";
const std::string kOutOfRange =
    "PLEASE GIVE LIMITS BETWEEN -2147483648 AND 2147483647 !!!\n\nTry Again\n\n";
const std::string kNotANumber = "NOT A VALID NUMBER, PLEASE TYPE IT AGAIN\n";
const std::string kFunctionPrompt = "ENTER THE FUNCTION :\n\n";

const std::string kIntegratorBanner = "YOU CHOSE THE INTEGRATOR !";
const std::string kDifferentiatorBanner = "YOU CHOSE THE DIFERENTIATOR ! ";
const std::string kArcBanner = "YOU CHOSE CURVE LENGTH FINDER !";
const std::string kCalculatorBanner = "YOU CHOSE THE CALCULATOR ! ";

std::string opening(const std::string& banner) { return "\n\n" + banner + "\n\n"; }
std::string integratorStart() { return opening(kIntegratorBanner) + kFunctionPrompt; }
std::string differentiatorStart() {
    return opening(kDifferentiatorBanner) + kFunctionPrompt +
           "Enter the value of x at which derivative is to be found out:\n";
}
std::string calculatorStart() {
    return opening(kCalculatorBanner) + kFunctionPrompt +
           "Enter the value of x at which value is to be found out:\n";
}
// One pass of the arc length finder's input step.
std::string arcInput() { return kFunctionPrompt + kLower + kUpper + "\n"; }

// The presses that run one tool from the main screen and end with EXIT.
std::vector<Press> toolRun(Press tool) { return {kMenu, tool, kOk, kExit}; }

struct PressesExhausted {};

// Whether any pixel of the shown page in the rectangle (bounds inclusive) has colour c.
bool anyOf(unsigned long c, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (headless::pixel(0, x, y) == c) return true;
    return false;
}
// Whether the shown page is white all over the rectangle.
bool allWhite(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (headless::pixel(0, x, y) != kWhite) return false;
    return true;
}

// One pause of the canvas, seen at its start.
struct Pause {
    int ms;
    int64_t at;
    unsigned long boxPixel;  // shown page inside the boxes, clear of their text
};

struct Outcome {
    std::string transcript;
    int status = -1;
    bool exhausted = false;
    std::vector<Pause> pauses;
};

class Flow : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    void TearDown() override {
        canvas::closeCanvas();
        headless::reset();
    }

    // Runs plotgraphMain with the presses and the console input. onPause runs at the start of
    // every pause, after it has been recorded; atLastWait when the program waits for a press
    // and none is left, before the run is ended there (the screen is still up).
    Outcome run(const std::vector<Press>& presses, const std::string& input,
                std::function<void()> onPause = {}, std::function<void()> atLastWait = {}) {
        Outcome o;
        headless::setScriptedPresses(presses);
        headless::setExhaustedHook([atLastWait] {
            if (atLastWait) atLastWait();
            throw PressesExhausted{};
        });
        headless::setDelayHook([&o, onPause](int ms) {
            o.pauses.push_back({ms, headless::nowMs(), headless::pixel(0, 400, 270)});
            if (onPause) onPause();
        });
        {
            ConsoleRedirect console(input);
            try {
                o.status = plotgraphMain();
            } catch (const PressesExhausted&) {
                o.exhausted = true;
            }
            o.transcript = console.transcript();
        }
        headless::setDelayHook({});  // it refers to o
        return o;
    }

    // A run that must end on EXIT with every press used.
    std::string exitRun(const std::vector<Press>& presses, const std::string& input) {
        Outcome o = run(presses, input);
        EXPECT_FALSE(o.exhausted);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(headless::scriptedPressesLeft(), 0u);
        return o.transcript;
    }
};

// ---- menus ----

TEST_F(Flow, ExitEndsAtOnceWithStatusZero) {
    Outcome o = run({kExit}, "");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, "");
    EXPECT_TRUE(o.pauses.empty());
}

TEST_F(Flow, PressesThatMissEveryButtonChangeNothing) {
    // Main screen: a corner, the MENU outline, between the buttons. Tools screen: between two
    // buttons, inside the frame beside one, right of CALCULATOR, the GO BACK outline.
    const std::vector<Press> presses{{10, 10},    {450, 200}, {600, 300}, {750, 400},
                                     kMenu,       {600, 150}, {690, 125}, {800, 500},
                                     {1080, 560}, kBack,      kExit};
    EXPECT_EQ(exitRun(presses, ""), "");
}

TEST_F(Flow, MainScreenIsRebuiltAfterAPressOnTheMenuOutline) {
    // Waiting again on the main screen: blue MENU outline, red EXIT outline, no GO BACK.
    Outcome o = run({{450, 200}}, "", {}, [] {
        EXPECT_TRUE(anyOf(kBlue, 446, 195, 454, 205));
        EXPECT_TRUE(anyOf(kRed, 446, 395, 454, 405));
        EXPECT_TRUE(allWhite(1076, 550, 1084, 570));
    });
    EXPECT_TRUE(o.exhausted);
}

TEST_F(Flow, GoBackFromThePlotChoiceThenGoBackLeadsToTheMainScreen) {
    EXPECT_EQ(exitRun({kMenu, kPlotter, kBack, kBack, kExit}, ""), "");
}

TEST_F(Flow, NestedToolsScreensAllReturnAfterOneTool) {
    const std::string transcript =
        exitRun({kMenu, kPlotter, kBack, kPlotter, kBack, kPlotter, kBack, kIntegrator, kOk, kExit},
                "2x\n0\n1\n");
    EXPECT_EQ(transcript, integratorStart() + kLower + kUpper + kSyntax);
}

TEST_F(Flow, NestedToolsScreenShowsOnlyItsOwnButtons) {
    // The inner tools screen is up with GO BACK; the plot choice buttons are hidden.
    Outcome o = run({kMenu, kPlotter, kBack}, "", {}, [] {
        EXPECT_FALSE(allWhite(1076, 550, 1084, 570));
        EXPECT_FALSE(allWhite(696, 95, 704, 105));
        EXPECT_TRUE(allWhite(446, 195, 454, 205));
    });
    EXPECT_TRUE(o.exhausted);
}

TEST_F(Flow, AFinishedPlotIsFollowedByTheThankYouBox) {
    // Unreadable text ends the plot early; the box follows all the same.
    Outcome o = run({kMenu, kPlotter, kPlotFunction, kOk, kExit}, "2x\n0\n1\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, kFunctionPrompt + "\n" + kLower + kUpper + "\n\n" + kSyntax);
    ASSERT_EQ(o.pauses.size(), 1u);
    EXPECT_EQ(o.pauses[0].ms, kThankYouPauseMs);
    EXPECT_EQ(o.pauses[0].boxPixel, kWhite);  // the thank-you box is smaller than the error box
    EXPECT_EQ(headless::nowMs(), kThankYouPauseMs);
}

TEST_F(Flow, ThankYouBoxIsGreen) {
    std::vector<unsigned long> seen;
    run({kMenu, kPlotter, kPlotFunction, kOk, kExit}, "2x\n0\n1\n",
        [&seen] { seen.push_back(headless::pixel(0, 460, 260)); });
    EXPECT_EQ(seen, std::vector<unsigned long>{kGreen});
}

TEST_F(Flow, ConsolePromptBoxClosesOnlyStrictlyInsideOk) {
    // The outline of OK and the message line: the box stays and nothing is read.
    Outcome o =
        run({kMenu, kCalculator, {550, 320}, {650, 320}, {600, 295}, {600, 345}, {600, 260}},
            "7\n1\n", {}, [] { EXPECT_EQ(headless::pixel(0, 600, 300), kGreen); });
    EXPECT_TRUE(o.exhausted);
    EXPECT_EQ(o.transcript, "");

    TearDown();
    SetUp();
    EXPECT_EQ(exitRun({kMenu, kCalculator, {551, 296}, kExit}, "7\n1\n"),
              calculatorStart() + "Value of function at point : 1  is:  7\n\n" + kThanks);
}

// ---- integrator ----

TEST_F(Flow, IntegratorSamplesBothEnds) {
    // 1,000,001 samples: 1/3 + 1/(2e6) + ..., which 1,000,000 samples would print 0.333333.
    EXPECT_EQ(exitRun(toolRun(kIntegrator), "x^2\n0\n1\n"),
              integratorStart() + kLower + kUpper +
                  "Integral of the given function is :0.333334\n\n" + kThanks);
}

TEST_F(Flow, IntegratorAsksOnlyTheLimitsAgainUntilTheyAreAccepted) {
    // 0.2/0.7 and -0.5/0.5 truncate to equal limits, 3/1 is reversed, 1.5/2.2 is taken as
    // typed.
    const std::string limits = kLower + kUpper;
    EXPECT_EQ(exitRun(toolRun(kIntegrator), "x\n0.2\n0.7\n-0.5\n0.5\n3\n1\n1.5\n2.2\n"),
              integratorStart() + limits + kKidding + limits + kKidding + limits + kLess + limits +
                  "Integral of the given function is :1.295\n\n" + kThanks);
}

TEST_F(Flow, IntegratorRefusesLimitsBeyondAnIntAndTextThatIsNoNumber) {
    const std::string limits = kLower + kUpper;
    EXPECT_EQ(exitRun(toolRun(kIntegrator), "x\n1e20\n1\n0\n-1e20\ninf\nnan\n0\n1\n"),
              integratorStart() + limits + kOutOfRange + limits + kOutOfRange + kLower +
                  kNotANumber + kLower + kNotANumber + kLower + kUpper +
                  "Integral of the given function is :0.500001\n\n" + kThanks);
}

TEST_F(Flow, IntegratorDomainErrorShowsTheRedBoxForFiveSeconds) {
    Outcome o = run(toolRun(kIntegrator), "log(x)\n-1\n1\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, integratorStart() + kLower + kUpper + kDomain);
    ASSERT_EQ(o.pauses.size(), 1u);
    EXPECT_EQ(o.pauses[0].ms, kErrorPauseMs);
    EXPECT_EQ(o.pauses[0].boxPixel, kRed);
    EXPECT_EQ(headless::pixel(0, 400, 270), kWhite);  // gone afterwards
}

TEST_F(Flow, APressDuringTheErrorBoxIsNotTakenByTheNextScreen) {
    // A press on MENU made while the box is shown: if the main screen took it, the EXIT
    // press that follows would land on ARC LENGTH FINDER instead.
    Outcome o = run(toolRun(kIntegrator), "log(x)\n-1\n1\n",
                    [] { headless::pressAt(kMenu.first, kMenu.second); });
    EXPECT_FALSE(o.exhausted);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, integratorStart() + kLower + kUpper + kDomain);
}

// ---- differentiator ----

TEST_F(Flow, DifferentiatorCases) {
    struct Case {
        const char* input;
        std::string after;  // what follows the point prompt
        size_t boxes;
    };
    const Case cases[] = {
        {"x^2\n3\n", "Derivative of the given function is: 6\n\n" + kThanks, 0},
        {"x^2\r\n3\r\n", "Derivative of the given function is: 6\n\n" + kThanks, 0},
        {"sin(x)\n0\n", "Derivative of the given function is: 1\n\n" + kThanks, 0},
        {"log(x)\n0.5\n", kPoint, 1},
        {"2x\n1\n", kSyntax, 0},
        // Large values: the quotients agree only relative to their size.
        {"x*x\n100000\n", "Derivative of the given function is: 200000\n\n" + kThanks, 0},
        {"x*x\n1e6\n", "Derivative of the given function is: 2e+06\n\n" + kThanks, 0},
        {"x^3\n1000\n", "Derivative of the given function is: 3e+06\n\n" + kThanks, 0},
        {"exp(x)\n30\n", "Derivative of the given function is: 1.06865e+13\n\n" + kThanks, 0},
        // Quotients that never agree: the point is refused, not answered with nan.
        {"sqrt(abs(x))\n0\n", kPoint, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TearDown();
        SetUp();
        Outcome o = run(toolRun(kDifferentiator), c.input);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.transcript, differentiatorStart() + c.after);
        ASSERT_EQ(o.pauses.size(), c.boxes);
        for (const Pause& p : o.pauses) EXPECT_EQ(p.boxPixel, kRed);
    }
}

// ---- arc length finder ----

TEST_F(Flow, ArcLengthOfALine) {
    EXPECT_EQ(exitRun(toolRun(kArcLength), "2*x\n0\n1\n"),
              opening(kArcBanner) + arcInput() + "\nThe length of the given curve is: 2.23607\n\n" +
                  kThanks);
}

TEST_F(Flow, ArcLengthOfAParabolaAfterRefusedLimitsAsksTheFunctionAgain) {
    EXPECT_EQ(exitRun(toolRun(kArcLength), "x\n0.2\n0.7\nx^2\n0\n1\n"),
              opening(kArcBanner) + arcInput() + kKidding + arcInput() +
                  "\nThe length of the given curve is: 1.47894\n\n" + kThanks);
}

TEST_F(Flow, ArcLengthRefusesLimitsBeyondAnIntWithTheFunctionAskedAgain) {
    EXPECT_EQ(exitRun(toolRun(kArcLength), "x\n0\n1e20\n2x\n0\n1\n"),
              opening(kArcBanner) + arcInput() + kOutOfRange + arcInput() + kSyntax);
}

TEST_F(Flow, ArcLengthShowsOneBoxWhereTheFunctionIsUndefined) {
    // log(0) is -inf at the left end of the first chord.
    Outcome o = run(toolRun(kArcLength), "log(x)\n0\n1\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, opening(kArcBanner) + arcInput() + kDomain);
    ASSERT_EQ(o.pauses.size(), 1u);
    EXPECT_EQ(o.pauses[0].boxPixel, kRed);
}

// ---- calculator ----

TEST_F(Flow, CalculatorCases) {
    struct Case {
        const char* input;
        std::string after;
        size_t boxes;
    };
    const Case cases[] = {
        {"x/2\n2.50\n", "Value of function at point : 2.5  is:  1.25\n\n" + kThanks, 0},
        {"x*x\n1e6\n", "Value of function at point : 1e+06  is:  1e+12\n\n" + kThanks, 0},
        // Undefined there: the box, then the value line all the same.
        {"log(x)\n-1\n", kPoint + "Value of function at point : -1  is:  nan\n\n" + kThanks, 1},
        {"1/x\n0\n", kPoint + "Value of function at point : 0  is:  inf\n\n" + kThanks, 1},
        {"log(x)\n0\n", kPoint + "Value of function at point : 0  is:  -inf\n\n" + kThanks, 1},
        {"2x\n1\n", kSyntax, 0},
        // A refused number costs its line; the prompt comes back for the next one.
        {"x\nabc\n\n  4\n",
         kNotANumber + "Enter the value of x at which value is to be found out:\n" +
             "Value of function at point : 4  is:  4\n\n" + kThanks,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TearDown();
        SetUp();
        Outcome o = run(toolRun(kCalculator), c.input);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.transcript, calculatorStart() + c.after);
        ASSERT_EQ(o.pauses.size(), c.boxes);
        for (const Pause& p : o.pauses) {
            EXPECT_EQ(p.ms, kErrorPauseMs);
            EXPECT_EQ(p.boxPixel, kRed);
        }
    }
}

TEST_F(Flow, FunctionLineLimits) {
    std::string longest = "x";
    while (longest.size() < 59) longest += "+x";
    ASSERT_EQ(longest.size(), 59u);
    // 59 characters are stored whole; 60 are refused with a message and read again.
    EXPECT_EQ(exitRun(toolRun(kCalculator), longest + "\n1\n"),
              calculatorStart() + "Value of function at point : 1  is:  30\n\n" + kThanks);
    EXPECT_STREQ(fun, longest.c_str());

    TearDown();
    SetUp();
    EXPECT_EQ(exitRun(toolRun(kCalculator), longest + "+\nx\n1\n"),
              opening(kCalculatorBanner) + kFunctionPrompt +
                  "THE FUNCTION IS TOO LONG (AT MOST 59 CHARACTERS), PLEASE ENTER IT AGAIN :\n" +
                  "Enter the value of x at which value is to be found out:\n" +
                  "Value of function at point : 1  is:  1\n\n" + kThanks);
}

TEST_F(Flow, TheNextToolReadsTheLineTypedAfterItsPrompt) {
    // A refused point costs its whole line (" junk" is not taken as the next function), and
    // blanks after an accepted one do not reach the next prompt either.
    const std::string transcript = exitRun(
        {kMenu, kCalculator, kOk, kMenu, kCalculator, kOk, kExit}, "x\n2 junk\n 2  \nx*x\n3\n");
    EXPECT_EQ(transcript, calculatorStart() + kNotANumber +
                              "Enter the value of x at which value is to be found out:\n" +
                              "Value of function at point : 2  is:  2\n\n" + kThanks +
                              calculatorStart() + "Value of function at point : 3  is:  9\n\n" +
                              kThanks);
}

TEST_F(Flow, ANumberPromptTakesOnlyALineHoldingOneNumber) {
    // "3abc", "0x10" and "1 2" are not read as 3, 0 or two numbers: the tool's message and the
    // same question again.
    const std::string pointPrompt = "Enter the value of x at which value is to be found out:\n";
    const std::string slopePrompt =
        "Enter the value of x at which derivative is to be found out:\n";
    const struct {
        Press tool;
        const char* input;
        std::string transcript;
    } cases[] = {
        {kIntegrator, "x\n0 1\n0\n1\n",
         integratorStart() + kLower + kNotANumber + kLower + kUpper +
             "Integral of the given function is :0.500001\n\n" + kThanks},
        {kDifferentiator, "x^2\n3abc\n3\n",
         differentiatorStart() + kNotANumber + slopePrompt +
             "Derivative of the given function is: 6\n\n" + kThanks},
        {kArcLength, "2*x\n0\n0x10\n1\n",
         opening(kArcBanner) + kFunctionPrompt + kLower + kUpper + kNotANumber + kUpper + "\n" +
             "\nThe length of the given curve is: 2.23607\n\n" + kThanks},
        {kCalculator, "x\n1 2\n\n2\n",
         calculatorStart() + kNotANumber + pointPrompt +
             "Value of function at point : 2  is:  2\n\n" + kThanks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TearDown();
        SetUp();
        EXPECT_EQ(exitRun(toolRun(c.tool), c.input), c.transcript);
    }
}

TEST_F(Flow, AFunctionLineWithAControlCharacterIsAskedAgain) {
    // "x\0+1" would otherwise be read as "x".
    EXPECT_EQ(exitRun(toolRun(kCalculator), std::string("x\0+1\nx+1\n2\n", 11)),
              opening(kCalculatorBanner) + kFunctionPrompt +
                  "THE FUNCTION HOLDS A CONTROL CHARACTER, PLEASE ENTER IT AGAIN :\n" +
                  "Enter the value of x at which value is to be found out:\n" +
                  "Value of function at point : 2  is:  3\n\n" + kThanks);
}

// ---- every tool ----

TEST_F(Flow, TextsThatCannotBeReadGiveInvalidSyntaxInEveryTool) {
    struct Tool {
        Press button;
        std::string numbers;  // typed after the function
        std::string start;    // transcript up to the failure
    };
    const Tool tools[] = {
        {kIntegrator, "0\n1\n", integratorStart() + kLower + kUpper},
        {kDifferentiator, "1\n", differentiatorStart()},
        {kArcLength, "0\n1\n", opening(kArcBanner) + arcInput()},
        {kCalculator, "0\n", calculatorStart()},
    };
    for (const Tool& tool : tools) {
        for (const char* text : {"", "x+", "x+2x", "x^10"}) {
            SCOPED_TRACE(tool.start.substr(2, 30) + " with \"" + text + "\"");
            TearDown();
            SetUp();
            Outcome o = run(toolRun(tool.button), std::string(text) + "\n" + tool.numbers);
            EXPECT_EQ(o.status, 0);
            EXPECT_EQ(o.transcript, tool.start + kSyntax);
            EXPECT_TRUE(o.pauses.empty());
        }
    }
}

// A value of exactly -1000 is no failure: at the point, among the samples, or as the
// derivative itself.
TEST_F(Flow, MinusThousandIsAValueInEveryTool) {
    struct Case {
        Press tool;
        const char* input;
        std::string transcript;
    };
    const Case cases[] = {
        {kCalculator, "x\n-1000\n",
         calculatorStart() + "Value of function at point : -1000  is:  -1000\n\n" + kThanks},
        {kDifferentiator, "0-8*5*5*5*x\n3\n",
         differentiatorStart() + "Derivative of the given function is: -1000\n\n" + kThanks},
        {kIntegrator, "x\n-1001\n-999\n",
         integratorStart() + kLower + kUpper + "Integral of the given function is :-2000\n\n" +
             kThanks},
        {kArcLength, "x\n-1001\n-999\n",
         opening(kArcBanner) + arcInput() + "\nThe length of the given curve is: 2.82843\n\n" +
             kThanks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TearDown();
        SetUp();
        Outcome o = run(toolRun(c.tool), c.input);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.transcript, c.transcript);
        EXPECT_TRUE(o.pauses.empty());
    }
}

TEST_F(Flow, EndOfInputEndsTheProgramAtEveryPrompt) {
    struct Case {
        Press tool;
        const char* input;
        std::string transcript;
    };
    const Case cases[] = {
        {kIntegrator, "", integratorStart()},
        {kIntegrator, "x\n", integratorStart() + kLower},
        {kIntegrator, "x\n0", integratorStart() + kLower + kUpper},
        {kIntegrator, "x\n0\n0\n", integratorStart() + kLower + kUpper + kKidding + kLower},
        {kArcLength, "x\n0.2\n0.7\n",
         opening(kArcBanner) + arcInput() + kKidding + kFunctionPrompt},
        {kCalculator, "x\nabc",
         calculatorStart() + kNotANumber +
             "Enter the value of x at which value is to be found out:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TearDown();
        SetUp();
        Outcome o = run({kMenu, c.tool, kOk}, c.input);
        EXPECT_FALSE(o.exhausted);
        EXPECT_EQ(o.status, 4);
        EXPECT_EQ(o.transcript, c.transcript);
    }
}

}  // namespace
