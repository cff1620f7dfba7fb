// The whole application in-process: scripted presses on the headless surface, console lines
// on std::cin, and the complete console transcript compared exactly.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app_runner.h"
#include "backends/headless.h"
#include "evaluator.h"

namespace {

using namespace support;

// Inside the error box, clear of its text; the thank-you box is smaller and leaves it white.
constexpr int kBoxX = 400, kBoxY = 270;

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

// The colour inside the boxes at each pause.
std::vector<uint32_t> boxColours(const Outcome& o) {
    std::vector<uint32_t> out;
    for (const Pause& p : o.pauses) out.push_back(p.shown.at(kBoxX, kBoxY));
    return out;
}

// A fresh application for every test, and for every row of a table.
class Flow : public ::testing::Test {
protected:
    App app;

    // A run that must end on EXIT with every press used.
    std::string exitRun(const std::vector<Press>& presses, const std::string& input) {
        Outcome o = app.run(presses, input);
        EXPECT_FALSE(o.exhausted);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.pressesLeft, 0u);
        return o.transcript;
    }
};

template <class Row>
class FlowTable : public Flow, public ::testing::WithParamInterface<Row> {};

// Rows are named by their field `name`.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

// ---- menus ----

TEST_F(Flow, ExitEndsAtOnceWithStatusZero) {
    Outcome o = app.run({kExit}, "");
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
    Outcome o = app.run({{450, 200}}, "");
    ASSERT_TRUE(o.exhausted);
    EXPECT_TRUE(o.lastWait.any(kBlue, 446, 195, 454, 205));
    EXPECT_TRUE(o.lastWait.any(kRed, 446, 395, 454, 405));
    EXPECT_TRUE(o.lastWait.all(kWhite, 1076, 550, 1084, 570));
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
    Outcome o = app.run({kMenu, kPlotter, kBack}, "");
    ASSERT_TRUE(o.exhausted);
    EXPECT_FALSE(o.lastWait.all(kWhite, 1076, 550, 1084, 570));
    EXPECT_FALSE(o.lastWait.all(kWhite, 696, 95, 704, 105));
    EXPECT_TRUE(o.lastWait.all(kWhite, 446, 195, 454, 205));
}

TEST_F(Flow, AFinishedPlotIsFollowedByTheThankYouBox) {
    // Unreadable text ends the plot early; the box follows all the same.
    Outcome o = app.run({kMenu, kPlotter, kPlotFunction, kOk, kExit}, "2x\n0\n1\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, kFunctionPrompt + "\n" + kLower + kUpper + "\n\n" + kSyntax);
    ASSERT_EQ(o.pauses.size(), 1u);
    EXPECT_EQ(o.pauses[0].ms, kThankYouPauseMs);
    EXPECT_EQ(o.pauses[0].shown.at(kBoxX, kBoxY), kWhite);  // smaller than the error box
    EXPECT_EQ(o.endMs, kThankYouPauseMs);
}

TEST_F(Flow, ThankYouBoxIsGreen) {
    Outcome o = app.run({kMenu, kPlotter, kPlotFunction, kOk, kExit}, "2x\n0\n1\n");
    ASSERT_EQ(o.pauses.size(), 1u);
    EXPECT_EQ(o.pauses[0].shown.at(460, 260), kGreen);
}

TEST_F(Flow, ConsolePromptBoxStaysForPressesOnItsOutlineOrMessage) {
    // The outline of OK and the message line: the box stays and nothing is read.
    Outcome o = app.run(
        {kMenu, kCalculator, {550, 320}, {650, 320}, {600, 295}, {600, 345}, {600, 260}}, "7\n1\n");
    ASSERT_TRUE(o.exhausted);
    EXPECT_EQ(o.lastWait.at(600, 300), kGreen);
    EXPECT_EQ(o.transcript, "");
}

TEST_F(Flow, ConsolePromptBoxClosesOnAPressJustInsideOk) {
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
    // The sum is 0.50000049999999995 (the step 1e-6 rounds down): five digits are known.
    EXPECT_EQ(exitRun(toolRun(kIntegrator), "x\n1e20\n1\n0\n-1e20\ninf\nnan\n0\n1\n"),
              integratorStart() + limits + kOutOfRange + limits + kOutOfRange + kLower +
                  kNotANumber + kLower + kNotANumber + kLower + kUpper +
                  "Integral of the given function is :0.5\n\n" + kThanks);
}

TEST_F(Flow, IntegratorDomainErrorShowsTheRedBoxForFiveSeconds) {
    Outcome o = app.run(toolRun(kIntegrator), "log(x)\n-1\n1\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, integratorStart() + kLower + kUpper + kDomain);
    ASSERT_EQ(o.pauses.size(), 1u);
    EXPECT_EQ(o.pauses[0].ms, kErrorPauseMs);
    EXPECT_EQ(o.pauses[0].shown.at(kBoxX, kBoxY), kRed);
    EXPECT_EQ(o.end.at(kBoxX, kBoxY), kWhite);  // gone afterwards
}

TEST_F(Flow, IntegratorReportsASumThatOverflows) {
    // Every sample of cosh over [-710, 710] is finite; their sum is not: a line says so, and
    // no box blames the domain.
    Outcome o = app.run(toolRun(kIntegrator), "cosh(x)\n-710\n710\n");
    EXPECT_EQ(o.transcript,
              integratorStart() + kLower + kUpper +
                  "THE RESULT IS TOO LARGE TO BE SHOWN (BEYOND 1.79769e+308) !!!\n\n");
    EXPECT_TRUE(boxColours(o).empty());
}

// Every digit a tool prints is the true value's (mpmath at 50 digits), or a message says why
// there is none: cancelling texts, small derivatives, kinks, sums that cancel to nothing, and
// chords between points closer than a double tells apart. The old answers are in the notes.
TEST_F(Flow, PrintedDigitsAreTheTrueValues) {
    const struct {
        Press tool;
        const char* input;
        const char* printed;  // the line after the questions; a message where there is none
    } cases[] = {
        {kCalculator, "sinh(x)-x\n1e-8\n", "Value of function at point : 1e-08  is:  1.66667e-25"},
        {kCalculator, "exp(x)-1\n1e-12\n", "Value of function at point : 1e-12  is:  1e-12"},
        {kCalculator, "1-cos(x)\n1e-6\n", "Value of function at point : 1e-06  is:  5e-13"},
        {kDifferentiator, "x^3\n0.001\n", "Derivative of the given function is: 3e-06"},
        {kDifferentiator, "x^5\n0.001\n", "Derivative of the given function is: 5e-12"},
        {kDifferentiator, "exp(x)\n-10\n", "Derivative of the given function is: 4.53999e-05"},
        {kDifferentiator, "sqrt(x)\n5e14\n", "Derivative of the given function is: 2.23607e-08"},
        {kDifferentiator, "abs(x)\n1e-6\n", "Derivative of the given function is: 1"},
        {kDifferentiator, "x^2\n3\n", "Derivative of the given function is: 6"},  // unchanged
        {kDifferentiator, "abs(x)\n0\n", "PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!"},
        // The pole or the kink lies between the point and the next double.
        {kDifferentiator, "tan(x)\n1.5707963267948966\n",
         "Derivative of the given function is: 2.66709e+32"},
        {kDifferentiator, "abs(sin(x))\n3.141592653589793\n",
         "Derivative of the given function is: -1"},
        // A derivative of 0 where the function vanishes too.
        {kDifferentiator, "x*abs(x)\n0\n", "Derivative of the given function is: 0"},
        {kDifferentiator, "x^3\n0\n", "Derivative of the given function is: 0"},
        {kIntegrator, "x\n-1\n1\n", "Integral of the given function is :0"},
        {kIntegrator, "sin(x)\n-3\n3\n", "Integral of the given function is :0"},
        {kIntegrator, "sin(x)^2+cos(x)^2-1\n0\n10\n", "Integral of the given function is :0"},
        {kIntegrator, "x^2\n0\n1\n", "Integral of the given function is :0.333334"},
        {kArcLength, "x\n0.99999999999\n1.00000000001\n",
         "The length of the given curve is: 2.82843e-11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        App fresh;
        const Outcome o = fresh.run(toolRun(c.tool), c.input);
        EXPECT_NE(o.transcript.find(std::string("\n") + c.printed + "\n"), std::string::npos)
            << o.transcript;
    }
}

TEST_F(Flow, APressDuringTheErrorBoxIsNotTakenByTheNextScreen) {
    // A press on MENU made while the box is shown: if the main screen took it, the EXIT
    // press that follows would land on ARC LENGTH FINDER instead.
    app.duringPause = [] { headless::pressAt(kMenu.first, kMenu.second); };
    Outcome o = app.run(toolRun(kIntegrator), "log(x)\n-1\n1\n");
    EXPECT_FALSE(o.exhausted);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, integratorStart() + kLower + kUpper + kDomain);
}

// ---- differentiator and calculator ----

// A tool run from the main screen to EXIT: what follows the tool's opening on the console,
// and the number of error boxes shown.
struct ToolRow {
    const char* name;
    const char* input;
    std::string after;
    size_t boxes;
};
void PrintTo(const ToolRow& row, std::ostream* os) { *os << row.name; }

// A tool's run from its first question: the transcript after it, and one red error box for
// each box the row counts.
void expectToolRun(const Outcome& o, const std::string& start, const ToolRow& c) {
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, start + c.after);
    ASSERT_EQ(o.pauses.size(), c.boxes);
    for (const Pause& p : o.pauses) EXPECT_EQ(p.ms, kErrorPauseMs);
    EXPECT_EQ(boxColours(o), std::vector<uint32_t>(c.boxes, kRed));
}

const ToolRow kDifferentiatorRows[] = {
    {"Square", "x^2\n3\n", "Derivative of the given function is: 6\n\n" + kThanks, 0},
    {"SquareWithCrLf", "x^2\r\n3\r\n", "Derivative of the given function is: 6\n\n" + kThanks, 0},
    {"Sine", "sin(x)\n0\n", "Derivative of the given function is: 1\n\n" + kThanks, 0},
    {"LogBeyondItsDomain", "log(x)\n0.5\n", kPoint, 1},
    {"Unreadable", "2x\n1\n", kSyntax, 0},
    // Large values: the quotients agree only relative to their size.
    {"LargeSquare", "x*x\n100000\n", "Derivative of the given function is: 200000\n\n" + kThanks,
     0},
    {"HugeSquare", "x*x\n1e6\n", "Derivative of the given function is: 2e+06\n\n" + kThanks, 0},
    {"LargeCube", "x^3\n1000\n", "Derivative of the given function is: 3e+06\n\n" + kThanks, 0},
    {"LargeExp", "exp(x)\n30\n", "Derivative of the given function is: 1.06865e+13\n\n" + kThanks,
     0},
    // Quotients that rounding alone made agree: the extrapolated derivative is printed.
    {"HugeSquareBeyondTheAgreement", "x*x\n4.4e9\n",
     "Derivative of the given function is: 8.8e+09\n\n" + kThanks, 0},
    {"HugeExp", "exp(x)\n100\n", "Derivative of the given function is: 2.68812e+43\n\n" + kThanks,
     0},
    // Quotients that never agree: the point is refused, not answered with nan.
    {"QuotientsNeverAgree", "sqrt(abs(x))\n0\n", kPoint, 1},
};

using DifferentiatorFlow = FlowTable<ToolRow>;

TEST_P(DifferentiatorFlow, Transcript) {
    expectToolRun(app.run(toolRun(kDifferentiator), GetParam().input), differentiatorStart(),
                  GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, DifferentiatorFlow, ::testing::ValuesIn(kDifferentiatorRows),
                         RowName());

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
    Outcome o = app.run(toolRun(kArcLength), "log(x)\n0\n1\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, opening(kArcBanner) + arcInput() + kDomain);
    ASSERT_EQ(o.pauses.size(), 1u);
    EXPECT_EQ(o.pauses[0].shown.at(kBoxX, kBoxY), kRed);
}

// ---- calculator ----

const ToolRow kCalculatorRows[] = {
    {"Half", "x/2\n2.50\n", "Value of function at point : 2.5  is:  1.25\n\n" + kThanks, 0},
    {"Large", "x*x\n1e6\n", "Value of function at point : 1e+06  is:  1e+12\n\n" + kThanks, 0},
    // Undefined there: the box, then the value line all the same.
    {"NotANumber", "log(x)\n-1\n",
     kPoint + "Value of function at point : -1  is:  nan\n\n" + kThanks, 1},
    {"Infinite", "1/x\n0\n", kPoint + "Value of function at point : 0  is:  inf\n\n" + kThanks, 1},
    {"MinusInfinite", "log(x)\n0\n",
     kPoint + "Value of function at point : 0  is:  -inf\n\n" + kThanks, 1},
    {"Unreadable", "2x\n1\n", kSyntax, 0},
    // A refused number costs its line; the prompt comes back for the next one.
    {"RefusedNumber", "x\nabc\n\n  4\n",
     kNotANumber + "Enter the value of x at which value is to be found out:\n" +
         "Value of function at point : 4  is:  4\n\n" + kThanks,
     0},
};

using CalculatorFlow = FlowTable<ToolRow>;

TEST_P(CalculatorFlow, Transcript) {
    expectToolRun(app.run(toolRun(kCalculator), GetParam().input), calculatorStart(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, CalculatorFlow, ::testing::ValuesIn(kCalculatorRows), RowName());

std::string longestFunction() {
    std::string longest = "x";
    while (longest.size() < 59) longest += "+x";
    return longest;
}

TEST_F(Flow, AFunctionLineOf59CharactersIsStoredWhole) {
    const std::string longest = longestFunction();
    ASSERT_EQ(longest.size(), 59u);
    EXPECT_EQ(exitRun(toolRun(kCalculator), longest + "\n1\n"),
              calculatorStart() + "Value of function at point : 1  is:  30\n\n" + kThanks);
    EXPECT_STREQ(fun, longest.c_str());
}

TEST_F(Flow, AFunctionLineOf60CharactersIsRefusedAndReadAgain) {
    EXPECT_EQ(exitRun(toolRun(kCalculator), longestFunction() + "+\nx\n1\n"),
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

// ---- every tool ----

// One tool's whole run from the main screen: its button, the console input, the transcript.
struct TranscriptRow {
    const char* name;
    Press tool;
    const char* input;
    std::string transcript;
};
void PrintTo(const TranscriptRow& row, std::ostream* os) { *os << row.name; }

const std::string kPointPrompt = "Enter the value of x at which value is to be found out:\n";
const std::string kSlopePrompt = "Enter the value of x at which derivative is to be found out:\n";

// "3abc", "0x10" and "1 2" are not read as 3, 0 or two numbers: the tool's message and the
// same question again.
const TranscriptRow kOneNumberRows[] = {
    {"Integrator", kIntegrator, "x\n0 1\n0\n1\n",
     integratorStart() + kLower + kNotANumber + kLower + kUpper +
         "Integral of the given function is :0.5\n\n" + kThanks},
    {"Differentiator", kDifferentiator, "x^2\n3abc\n3\n",
     differentiatorStart() + kNotANumber + kSlopePrompt +
         "Derivative of the given function is: 6\n\n" + kThanks},
    {"ArcLength", kArcLength, "2*x\n0\n0x10\n1\n",
     opening(kArcBanner) + kFunctionPrompt + kLower + kUpper + kNotANumber + kUpper + "\n" +
         "\nThe length of the given curve is: 2.23607\n\n" + kThanks},
    {"Calculator", kCalculator, "x\n1 2\n\n2\n",
     calculatorStart() + kNotANumber + kPointPrompt + "Value of function at point : 2  is:  2\n\n" +
         kThanks},
};

using ANumberPromptTakesOnlyALineHoldingOneNumber = FlowTable<TranscriptRow>;

TEST_P(ANumberPromptTakesOnlyALineHoldingOneNumber, In) {
    const TranscriptRow& c = GetParam();
    EXPECT_EQ(exitRun(toolRun(c.tool), c.input), c.transcript);
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ANumberPromptTakesOnlyALineHoldingOneNumber,
                         ::testing::ValuesIn(kOneNumberRows), RowName());

TEST_F(Flow, AFunctionLineWithAControlCharacterIsAskedAgain) {
    // "x\0+1" would otherwise be read as "x".
    EXPECT_EQ(exitRun(toolRun(kCalculator), std::string("x\0+1\nx+1\n2\n", 11)),
              opening(kCalculatorBanner) + kFunctionPrompt +
                  "THE FUNCTION HOLDS A CONTROL CHARACTER, PLEASE ENTER IT AGAIN :\n" +
                  "Enter the value of x at which value is to be found out:\n" +
                  "Value of function at point : 2  is:  3\n\n" + kThanks);
}

// Every tool with every text that cannot be read.
struct ToolOpening {
    const char* name;
    Press tool;
    std::string numbers;  // typed after the function
    std::string start;    // transcript up to the failure
};
struct UnreadableText {
    const char* name;
    const char* text;
};
void PrintTo(const ToolOpening& row, std::ostream* os) { *os << row.name; }
void PrintTo(const UnreadableText& row, std::ostream* os) { *os << '"' << row.text << '"'; }

const ToolOpening kToolOpenings[] = {
    {"Integrator", kIntegrator, "0\n1\n", integratorStart() + kLower + kUpper},
    {"Differentiator", kDifferentiator, "1\n", differentiatorStart()},
    {"ArcLength", kArcLength, "0\n1\n", opening(kArcBanner) + arcInput()},
    {"Calculator", kCalculator, "0\n", calculatorStart()},
};
const UnreadableText kUnreadableTexts[] = {
    {"Empty", ""}, {"TrailingOperator", "x+"}, {"DigitBeforeX", "x+2x"}, {"LongExponent", "x^10"}};

using TextsThatCannotBeReadGiveInvalidSyntax = FlowTable<std::tuple<ToolOpening, UnreadableText>>;

TEST_P(TextsThatCannotBeReadGiveInvalidSyntax, In) {
    const auto& [tool, text] = GetParam();
    Outcome o = app.run(toolRun(tool.tool), std::string(text.text) + "\n" + tool.numbers);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, tool.start + kSyntax);
    EXPECT_TRUE(o.pauses.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryTool, TextsThatCannotBeReadGiveInvalidSyntax,
                         ::testing::Combine(::testing::ValuesIn(kToolOpenings),
                                            ::testing::ValuesIn(kUnreadableTexts)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });

// A value of exactly -1000 is no failure: at the point, among the samples, or as the
// derivative itself.
const TranscriptRow kMinusThousandRows[] = {
    {"Calculator", kCalculator, "x\n-1000\n",
     calculatorStart() + "Value of function at point : -1000  is:  -1000\n\n" + kThanks},
    {"Differentiator", kDifferentiator, "0-8*5*5*5*x\n3\n",
     differentiatorStart() + "Derivative of the given function is: -1000\n\n" + kThanks},
    {"Integrator", kIntegrator, "x\n-1001\n-999\n",
     integratorStart() + kLower + kUpper + "Integral of the given function is :-2000\n\n" +
         kThanks},
    {"ArcLength", kArcLength, "x\n-1001\n-999\n",
     opening(kArcBanner) + arcInput() + "\nThe length of the given curve is: 2.82843\n\n" +
         kThanks},
};

using MinusThousandIsAValue = FlowTable<TranscriptRow>;

TEST_P(MinusThousandIsAValue, In) {
    const TranscriptRow& c = GetParam();
    Outcome o = app.run(toolRun(c.tool), c.input);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.transcript, c.transcript);
    EXPECT_TRUE(o.pauses.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryTool, MinusThousandIsAValue, ::testing::ValuesIn(kMinusThousandRows),
                         RowName());

// The input ends at each prompt in turn; the presses end after OK.
const TranscriptRow kEndOfInputRows[] = {
    {"IntegratorFunction", kIntegrator, "", integratorStart()},
    {"IntegratorLowerLimit", kIntegrator, "x\n", integratorStart() + kLower},
    {"IntegratorUpperLimit", kIntegrator, "x\n0", integratorStart() + kLower + kUpper},
    {"IntegratorLimitsAskedAgain", kIntegrator, "x\n0\n0\n",
     integratorStart() + kLower + kUpper + kKidding + kLower},
    {"ArcLengthFunctionAskedAgain", kArcLength, "x\n0.2\n0.7\n",
     opening(kArcBanner) + arcInput() + kKidding + kFunctionPrompt},
    {"CalculatorPointAskedAgain", kCalculator, "x\nabc",
     calculatorStart() + kNotANumber + "Enter the value of x at which value is to be found out:\n"},
};

using EndOfInputEndsTheProgram = FlowTable<TranscriptRow>;

TEST_P(EndOfInputEndsTheProgram, At) {
    const TranscriptRow& c = GetParam();
    Outcome o = app.run({kMenu, c.tool, kOk}, c.input);
    EXPECT_FALSE(o.exhausted);
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.transcript, c.transcript);
}

INSTANTIATE_TEST_SUITE_P(EveryPrompt, EndOfInputEndsTheProgram,
                         ::testing::ValuesIn(kEndOfInputRows), RowName());

}  // namespace
