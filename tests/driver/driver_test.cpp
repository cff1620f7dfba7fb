// plotgraph-headless as a user's script runs it: presses on the command line, the console on
// stdin/stdout, the exit status, and the images it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "screen_constants.h"

namespace fs = std::filesystem;

#if defined(__SANITIZE_THREAD__)
#define UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define UNDER_THREAD_SANITIZER 1
#endif
#endif

namespace {

// 10,000 menu round trips: about 10 s in an optimised build, minutes under the sanitizers.
constexpr int kLongRunTimeoutSeconds = 800;

// Presses on the buttons, as --clicks takes them.
const std::string kMenu = support::clickArg(support::kMenu);
const std::string kIntegrator = support::clickArg(support::kIntegrator);
const std::string kPlotter = support::clickArg(support::kPlotter);
const std::string kPlotFunction = support::clickArg(support::kPlotFunction);
const std::string kPlotDerivative = support::clickArg(support::kPlotDerivative);
const std::string kCalculator = support::clickArg(support::kCalculator);
const std::string kOk = support::clickArg(support::kOk);
const std::string kExit = support::clickArg(support::kExit);
const std::string kBack = support::clickArg(support::kBack);

using process::Result;
using Args = std::vector<std::string>;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Arguments one after another.
Args operator+(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string shown(const Args& args) {
    std::string line;
    for (const std::string& a : args) line += (line.empty() ? "" : " ") + (a.empty() ? "''" : a);
    return line;
}

// Width and height from a PNG file's header, or 0 x 0 when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& p) {
    const std::string b = slurp(p);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&b](size_t k) {
        return (uint32_t(uint8_t(b[k])) << 24) | (uint32_t(uint8_t(b[k + 1])) << 16) |
               (uint32_t(uint8_t(b[k + 2])) << 8) | uint32_t(uint8_t(b[k + 3]));
    };
    return {be32(16), be32(20)};
}

class Driver : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(DRIVER_WORK_DIR) / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    Result run(const Args& args, const std::string& input, process::Options options = {}) {
        return runProgram(HEADLESS_BIN, args, input, options);
    }

    Result runProgram(const std::string& program, const Args& args, const std::string& input,
                      process::Options options = {}) {
        return process::run(program, args, input, dir.string(), options);
    }

    // The driver with its console input written into a pipe by feed, so that its own peak
    // memory can be read.
    Result runDirect(const Args& args, const std::function<void(process::InputPipe&)>& feed,
                     process::Options options = {}) {
        return process::runFed(HEADLESS_BIN, args, feed, dir.string(), options);
    }

    static Args clicks(std::initializer_list<std::string> presses) {
        std::string list;
        for (const std::string& p : presses) list += (list.empty() ? "" : " ") + p;
        return {"--clicks", list};
    }

    size_t frameCount(const fs::path& frames) const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(frames)) n += e.path().extension() == ".png";
        return n;
    }
};

const std::string kIntegratorDialogue =
    "\n\nYOU CHOSE THE INTEGRATOR !\n\nENTER THE FUNCTION :\n\n"
    "Enter the Lower Limit 'a' :\nEnter the Upper Limit 'b' :\n";

TEST_F(Driver, IntegralThenExit) {
    const fs::path frames = dir / "nested" / "frames";
    Result r = run(clicks({kMenu, kIntegrator, kOk, kExit}) +
                       Args{"--frames", frames.string(), "--final", (dir / "end.png").string()},
                   "x^2\n0\n1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kIntegratorDialogue +
                         "Integral of the given function is :0.333334\n\n"
                         "THANKYOU FOR USING OUR PROGRAM!\n\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(frameCount(frames), 0u);  // no pause on this path
    EXPECT_EQ(pngSize(dir / "end.png"), std::make_pair(1200u, 600u));
}

TEST_F(Driver, OneFramePerPauseAndVirtualTime) {
    // The domain error box (5 s) in the integrator, then a plot (1000 s) and its thank-you
    // box (3 s): three frames, at once.
    const fs::path frames = dir / "frames";
    Result r = run(clicks({kMenu, kIntegrator, kOk, kMenu, kPlotter, kPlotFunction, kOk, kExit}) +
                       Args{"--frames", frames.string()},
                   "log(x)\n-1\n1\nx\n0\n1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(kIntegratorDialogue +
                              "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!\n\n"
                              "ENTER THE FUNCTION :\n\n",
                          0),
              0u)
        << r.out;
    ASSERT_EQ(frameCount(frames), 3u);
    for (const char* name : {"0001.png", "0002.png", "0003.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pngSize(frames / name), std::make_pair(1200u, 600u));
    }
}

TEST_F(Driver, PressesFromAFile) {
    std::ofstream(dir / "presses") << kMenu << "\n"
                                   << kIntegrator << "  " << kOk << "\n\n"
                                   << kExit;
    Result r = run({"--clicks-file", (dir / "presses").string()}, "x^2\n0\n1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kIntegratorDialogue +
                         "Integral of the given function is :0.333334\n\n"
                         "THANKYOU FOR USING OUR PROGRAM!\n\n");
}

TEST_F(Driver, TenThousandMenuRoundTripsInAOneMegabyteStack) {
    // GRAPH PLOTTER then GO BACK, again and again: each round trip must leave nothing behind
    // on the stack, or the run ends in a crash long before the integrator.
#ifdef UNDER_THREAD_SANITIZER
    GTEST_SKIP() << "plotgraph-headless runs on one thread: ThreadSanitizer has nothing to "
                    "check here, and it makes this run take a quarter of an hour";
#endif
    std::ofstream presses(dir / "presses");
    presses << kMenu << "\n";
    for (int k = 0; k < 10000; ++k) presses << kPlotter << " " << kBack << "\n";
    presses << kIntegrator << " " << kOk << " " << kExit << "\n";
    presses.close();
    process::Options options;
    options.stackKb = 1024;  // on Windows the stack the program was linked with (2 MB)
    options.timeoutSeconds = kLongRunTimeoutSeconds;
    Result r = run({"--clicks-file", (dir / "presses").string()}, "x^2\n0\n1\n", options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kIntegratorDialogue +
                         "Integral of the given function is :0.333334\n\n"
                         "THANKYOU FOR USING OUR PROGRAM!\n\n");
}

TEST_F(Driver, PressesRunningOutEndWithStatusThree) {
    Result r =
        run(clicks({kMenu, kIntegrator}) + Args{"--final", (dir / "end.png").string()}, "x\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");  // still waiting for OK
    EXPECT_EQ(pngSize(dir / "end.png"), std::make_pair(1200u, 600u));
}

TEST_F(Driver, EndOfConsoleInputEndsWithStatusFour) {
    Result r = run(clicks({kMenu, kIntegrator, kOk}) + Args{"--final", (dir / "end.png").string()},
                   "x\n0\n");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, kIntegratorDialogue);
    EXPECT_NE(r.err, "");
    EXPECT_EQ(pngSize(dir / "end.png"), std::make_pair(1200u, 600u));
}

TEST_F(Driver, BadUsageIsReportedInOneLineWithStatusTwo) {
    std::ofstream(dir / "bad-presses") << kMenu << "\n600;100\n";
    const Args cases[] = {
        {"--clicks-file", (dir / "missing").string()},
        {"--clicks-file", dir.string()},
        {"--clicks-file", (dir / "bad-presses").string()},
        {"--bogus"},
        {"--clicks"},
        {"--clicks", "600;200"},
        {"--clicks", kMenu + " 70000,1"},
        {"--clicks", "-1,5"},
        {"--final", ""},
        {"--frames"},
    };
    for (const Args& args : cases) {
        SCOPED_TRACE(shown(args));
        Result r = run(args, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("plotgraph-headless: ", 0), 0u) << r.err;
    }
}

TEST_F(Driver, PicturesThatCannotBeWrittenAreFoundBeforeTheDialogue) {
    // A file where the frames directory should be, a directory where the first frame or the
    // final picture should be, and paths under a file.
    std::ofstream(dir / "file") << "x";
    fs::create_directories(dir / "frames" / "0001.png");
    const struct {
        std::string option;
        std::string path;  // named in the message
    } cases[] = {
        {"--frames", "/dev/null/frames"},
        {"--frames", (dir / "file").string()},
        {"--frames", (dir / "frames").string()},
        {"--final", "/dev/null/end.png"},
        {"--final", dir.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option + " " + c.path);
        Result r =
            run(clicks({kMenu, kIntegrator, kOk, kExit}) + Args{c.option, c.path}, "x\n0\n1\n");
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.out, "");  // no dialogue started
        EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
    }
    EXPECT_EQ(slurp(dir / "file"), "x");  // tried, not changed
}

TEST_F(Driver, AFrameThatCannotBeWrittenEndsTheRun) {
    // The first frame (the error box) is written; a directory stands where the second (the
    // plot) should go.
    const fs::path frames = dir / "frames";
    fs::create_directories(frames / "0002.png");
    Result r = run(clicks({kMenu, kIntegrator, kOk, kMenu, kPlotter, kPlotFunction, kOk, kExit}) +
                       Args{"--frames", frames.string()},
                   "log(x)\n-1\n1\nx\n0\n1\n");
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(pngSize(frames / "0001.png"), std::make_pair(1200u, 600u));
    const std::string plotting = "YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW\n\n\n";
    ASSERT_GE(r.out.size(), plotting.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - plotting.size()), plotting);
    EXPECT_NE(r.err.find("0002.png"), std::string::npos) << r.err;
}

const std::string kCalculatorStart =
    "\n\nYOU CHOSE THE CALCULATOR ! \n\nENTER THE FUNCTION :\n\n"
    "Enter the value of x at which value is to be found out:\n";
const std::string kThanks = "THANKYOU FOR USING OUR PROGRAM!\n\n";

TEST_F(Driver, AHugeLineIsReadInFixedMemory) {
    // A 100 MB function line and a 100 MB point line, each refused and followed by a usable
    // one, against the same dialogue with lines of 300 characters: the same transcript, and
    // the peak memory only a little higher.
    const size_t huge = size_t(100) << 20;
    const Args args = clicks({kMenu, kCalculator, kOk, kExit});
    Result shortLines = runDirect(args, [](process::InputPipe& in) {
        in.write(std::string(300, 'x') + "\nx\n" + std::string(300, ' ') + "1\n2\n");
    });
    Result hugeLines = runDirect(args, [huge](process::InputPipe& in) {
        in.repeat('x', huge);
        in.write("\nx\n");
        in.repeat(' ', huge);
        in.write("1\n2\n");
    });
    EXPECT_EQ(hugeLines.status, 0) << hugeLines.err;
    EXPECT_EQ(hugeLines.out,
              kCalculatorStart.substr(0, kCalculatorStart.find("Enter")) +
                  "THE FUNCTION IS TOO LONG (AT MOST 59 CHARACTERS), PLEASE ENTER IT AGAIN :\n" +
                  "Enter the value of x at which value is to be found out:\n" +
                  "NOT A VALID NUMBER, PLEASE TYPE IT AGAIN\n" +
                  "Enter the value of x at which value is to be found out:\n" +
                  "Value of function at point : 2  is:  2\n\n" + kThanks);
    EXPECT_EQ(hugeLines.out, shortLines.out);
    if (shortLines.peakKb < 0) GTEST_SKIP() << "no peak memory can be read here (Wine)";
    EXPECT_GT(shortLines.peakKb, 0) << "no peak memory measured";
    EXPECT_LT(hugeLines.peakKb - shortLines.peakKb, 32 * 1024)
        << "peak " << hugeLines.peakKb << " KB against " << shortLines.peakKb << " KB";
}

TEST_F(Driver, AHugeLineUnderAMemoryLimitIsNoEndOfInput) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#elif defined(_WIN32)
    GTEST_SKIP() << "a Windows program's address space cannot be limited for one run";
#endif
    // A 256 MB line with 128 MB of address space: refused as too long, and the dialogue goes
    // on, rather than a failed allocation taken for the end of the input (status 4).
    process::Options options;
    options.addressSpaceMb = 128;
    Result r = runDirect(
        clicks({kMenu, kCalculator, kOk, kExit}),
        [](process::InputPipe& in) {
            in.repeat('x', size_t(256) << 20);
            in.write("\nx\n2\n");
        },
        options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("THE FUNCTION IS TOO LONG"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Value of function at point : 2  is:  2"), std::string::npos) << r.out;
}

TEST_F(Driver, ConsoleLinesMayEndInCrLfAndHoldCtrlZ) {
    // Lines as a Windows console or editor ends them; a Ctrl-Z inside a line is a control
    // character like any other.
    const Args calculator = clicks({kMenu, kCalculator, kOk, kExit});
    Result r = run(calculator, "x\x1a+1\r\nx^2\r\n\r\n3\r\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kCalculatorStart.substr(0, kCalculatorStart.find("Enter")) +
                         "THE FUNCTION HOLDS A CONTROL CHARACTER, PLEASE ENTER IT AGAIN :\n" +
                         "Enter the value of x at which value is to be found out:\n" +
                         "Value of function at point : 3  is:  9\n\n" + kThanks);
#ifdef _WIN32
    // There a Ctrl-Z that starts a line ends the input, as Ctrl-Z, Enter in a console.
    Result ended = run(calculator, "x^2\r\n\x1a\r\n3\r\n");
    EXPECT_EQ(ended.status, 4);
    EXPECT_EQ(ended.out, kCalculatorStart);
#endif
}

TEST_F(Driver, PicturePathsMayHoldAnyCharacter) {
    // Outside every single-byte code page: on Windows only a UTF-8 code page carries them.
    const fs::path frames = dir / fs::u8path("frames-\u03c0-\u00e9");
    const fs::path final = dir / fs::u8path("end-\u03c0.png");
    Result r = run(clicks({kMenu, kIntegrator, kOk, kExit}) +
                       Args{"--frames", frames.u8string(), "--final", final.u8string()},
                   "log(x)\n-1\n1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pngSize(frames / "0001.png"), std::make_pair(1200u, 600u));  // the error box
    EXPECT_EQ(pngSize(final), std::make_pair(1200u, 600u));
}

TEST_F(Driver, AnswersThatCannotBeWrittenEndWithStatusSix) {
    // Standard output where every write fails (a full device; on Windows a file open only for
    // reading), and on a pipe whose reader has gone.
    const Args args = clicks({kMenu, kCalculator, kOk, kExit});
    for (process::Output out : {process::Output::unwritable, process::Output::closedPipe}) {
        SCOPED_TRACE(out == process::Output::unwritable ? "unwritable" : "closed pipe");
        process::Options options;
        options.output = out;
        Result r = runDirect(
            args, [](process::InputPipe& in) { in.write("x\n2\n"); }, options);
        EXPECT_EQ(r.status, 6);
        EXPECT_NE(r.err.find("cannot write the console output"), std::string::npos) << r.err;
    }
}

// ---- --help, --version, and the man pages and the README saying the same ----

struct Program {
    std::string name;
    std::string path;
};

std::vector<Program> programs() {
    std::vector<Program> list{{"plotgraph-headless", HEADLESS_BIN}};
#ifdef PLOTGRAPH_BIN
    list.push_back({"plotgraph", PLOTGRAPH_BIN});
#endif
    return list;
}

// The option names ("--frames") in a text, with roff's "\-" read as "-".
std::set<std::string> optionsIn(std::string text) {
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    std::set<std::string> found;
    const std::regex option("--[a-z]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// The statuses of the lines that match pattern (its group 1) in the part of text that starts
// at the line from and ends at the next line starting with until.
std::set<int> statusesIn(const std::string& text, const std::string& from, const std::string& until,
                         const std::regex& pattern) {
    std::set<int> found;
    std::istringstream lines(text);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line == from) {
            inside = true;
            continue;
        }
        if (inside && line.rfind(until, 0) == 0) break;
        std::smatch m;
        if (inside && std::regex_match(line, m, pattern)) found.insert(std::stoi(m[1]));
    }
    return found;
}

TEST_F(Driver, HelpVersionAndUnknownOptionsOfBothPrograms) {
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        Result help = runProgram(p.path, {"--help"}, "");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        for (const char* part : {"Usage:", "59 characters", "INVALID SYNTAX",
                                 "Options:", "--version", "Exit status:"}) {
            EXPECT_NE(help.out.find(part), std::string::npos) << part;
        }
#ifdef _WIN32
        // Windows' own words: its console, not a terminal, a line editor or a display server.
        for (const char* elsewhere : {"X11", "terminal", "libedit"}) {
            EXPECT_EQ(help.out.find(elsewhere), std::string::npos) << elsewhere;
        }
        EXPECT_NE(help.out.find("Ctrl-Z"), std::string::npos);
#endif
        // An 80-column console wraps a line of 80 characters onto an empty next line.
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 79u) << line;
        }
        Result version = runProgram(p.path, {"--version"}, "");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, p.name + " " + PLOTGRAPH_VERSION + "\n");
        Result unknown = runProgram(p.path, {"--bogus"}, "x\n");
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.out, "");
        EXPECT_EQ(std::count(unknown.err.begin(), unknown.err.end(), '\n'), 1) << unknown.err;
        EXPECT_NE(unknown.err.find("--bogus"), std::string::npos) << unknown.err;
    }
}

#ifdef PLOTGRAPH_BIN
// Refused before any window opens, display or not: one line, status 2. (The window's sizes
// are checked under Xvfb by the window and end-to-end tests.)
TEST_F(Driver, PlotgraphRefusesAWindowScaleItCannotUse) {
    const std::string noValue = "plotgraph: --scale needs a value\n";
    const auto notANumber = [](const std::string& value) {
        return "plotgraph: the window scale \"" + value +
               "\" is not a number from 0.5 to 8 (--scale, PLOTGRAPH_SCALE)\n";
    };
    // The environment's scale is good; the option's, which wins, is not.
    const std::pair<Args, std::string> cases[] = {
        {{"--scale"}, noValue},
        {{"--scale="}, noValue},
        {{"--scale", ""}, noValue},
        {{"--scale", "abc"}, notANumber("abc")},
        {{"--scale=0.25"}, notANumber("0.25")},
        {{"--scale", "1.5x"}, notANumber("1.5x")},
        // Only digits with at most one dot between digits: no sign, exponent or bare dot.
        {{"--scale=-2"}, notANumber("-2")},
        {{"--scale", "1e1"}, notANumber("1e1")},
        {{"--scale", "1."}, notANumber("1.")},
        {{"--scale", ".5"}, notANumber(".5")},
        {{"--scale", "1.2.3"}, notANumber("1.2.3")},
        {{"--scale", "2", "--scale", "10"}, notANumber("10")},
    };
    process::Options goodScale;
    goodScale.environment = {{"PLOTGRAPH_SCALE", "2"}};
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(shown(args));
        Result r = runProgram(PLOTGRAPH_BIN, args, "x\n", goodScale);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, message);
    }
    process::Options badScale;
    badScale.environment = {{"PLOTGRAPH_SCALE", "nine"}};
    Result fromEnvironment = runProgram(PLOTGRAPH_BIN, {}, "x\n", badScale);
    EXPECT_EQ(fromEnvironment.status, 2);
    EXPECT_EQ(fromEnvironment.err, notANumber("nine"));
}
#endif

// The plot's hold is refused as the window scale is: one line, status 2, before anything
// runs; the option wins over the environment.
TEST_F(Driver, BothProgramsRefuseAPlotHoldTheyCannotUse) {
    const auto notAHold = [](const std::string& value) {
        return "the plot's hold \"" + value +
               "\" is not a number of seconds from 0 to 1000 (--plot-hold, PLOTGRAPH_PLOT_HOLD)";
    };
    const std::pair<Args, std::string> cases[] = {
        {{"--plot-hold", "abc"}, notAHold("abc")},
        {{"--plot-hold", ""}, notAHold("")},
        {{"--plot-hold", "1001"}, notAHold("1001")},
        {{"--plot-hold", "-1"}, notAHold("-1")},
        {{"--plot-hold", "1e2"}, notAHold("1e2")},
        {{"--plot-hold", ".5"}, notAHold(".5")},
        {{"--plot-hold", " 5"}, notAHold(" 5")},
        {{"--plot-hold", "5", "--plot-hold", "2000"}, notAHold("2000")},
        {{}, notAHold("soon")},  // the environment's
    };
    process::Options badEnvironment;
    badEnvironment.environment = {{"PLOTGRAPH_PLOT_HOLD", "soon"}};
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const std::string tail =
            p.name == "plotgraph" ? "" : " (plotgraph-headless --help lists the options)";
        for (const auto& [args, message] : cases) {
            SCOPED_TRACE(shown(args));
            process::Options env;
            if (args.empty()) env = badEnvironment;
            Result r = runProgram(p.path, args, "x\n", env);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, p.name + ": " + message + tail + "\n");
        }
        Result noValue = runProgram(p.path, {"--plot-hold"}, "x\n");
        EXPECT_EQ(noValue.status, 2);
        EXPECT_NE(noValue.err.find("--plot-hold needs a value"), std::string::npos) << noValue.err;
    }
    // A good option wins over a bad environment: the headless program then runs its script.
    Result r = run(clicks({kExit}) + Args{"--plot-hold", "0.5"}, "", badEnvironment);
    EXPECT_EQ(r.status, 0) << r.err;
}

// Pauses take no real time without a display, so the hold changes no picture and no line:
// a plot, its thank-you box and EXIT save the same frames and transcript whatever the hold.
TEST_F(Driver, ThePlotsHoldChangesNoFrameWithoutADisplay) {
    const Args presses = clicks({kMenu, kPlotter, kPlotFunction, kOk, kExit});
    const std::string input = "sin(x)\n-3\n3\n";
    const Result standard = run(presses + Args{"--frames", (dir / "standard").string()}, input);
    ASSERT_EQ(standard.status, 0) << standard.err;
    ASSERT_EQ(frameCount(dir / "standard"), 2u);  // the plot, the thank-you box
    process::Options shortHold;
    shortHold.environment = {{"PLOTGRAPH_PLOT_HOLD", "3"}};
    const std::pair<std::string, std::pair<Args, process::Options>> holds[] = {
        {"zero", {{"--plot-hold", "0"}, {}}},
        {"short", {{"--plot-hold", "5"}, {}}},
        {"environment", {{}, shortHold}},
    };
    for (const auto& [name, how] : holds) {
        SCOPED_TRACE(name);
        const Result r =
            run(presses + how.first + Args{"--frames", (dir / name).string()}, input, how.second);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, standard.out);
        ASSERT_EQ(frameCount(dir / name), 2u);
        for (const char* frame : {"0001.png", "0002.png"}) {
            EXPECT_TRUE(slurp(dir / name / frame) == slurp(dir / "standard" / frame)) << frame;
        }
    }
}

// The widest interval, in both modes, in flat memory: its samples alone would take 80 MB.
TEST_F(Driver, WidestPlotsStayUnder64Megabytes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory says nothing of the program's own";
#endif
    for (const std::string& mode : {kPlotFunction, kPlotDerivative}) {
        SCOPED_TRACE(mode);
        Result r = runDirect(clicks({kMenu, kPlotter, mode, kOk}),
                             [](process::InputPipe& in) { in.write("sin(x)\n0\n100000\n"); });
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.out.find("YOUR GRAPH IS BEIING PLOTTED"), std::string::npos) << r.out;
        EXPECT_GT(r.peakKb, 0) << "no peak memory measured";
        EXPECT_LT(r.peakKb, 64 * 1024);
    }
}

TEST_F(Driver, HelpDescribesTheOptions) {
    Result r = run({"--help"}, "");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--clicks", "--clicks-file", "--frames", "--final"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

TEST_F(Driver, ManPagesAndReadmeListWhatHelpLists) {
    const std::regex helpStatus("  ([0-9])  .*");
    const std::regex manStatus("\\.B ([0-9])");
    const std::regex readmeStatus("\\| ([0-9]) \\|.*");
    const std::string readme = slurp(fs::path(PLOTGRAPH_SOURCE_DIR) / "README.md");
    std::set<int> allStatuses;
    for (const Program& p : programs()) {
        SCOPED_TRACE(p.name);
        const std::string help = runProgram(p.path, {"--help"}, "").out;
        const std::string man = slurp(fs::path(PLOTGRAPH_SOURCE_DIR) / "docs" / (p.name + ".1"));
        ASSERT_NE(man, "");
        EXPECT_EQ(optionsIn(man), optionsIn(help));
        const std::set<int> statuses = statusesIn(help, "Exit status:", "~", helpStatus);
        EXPECT_GE(statuses.size(), 4u);
        EXPECT_EQ(statusesIn(man, ".SH EXIT STATUS", ".SH", manStatus), statuses);
        allStatuses.insert(statuses.begin(), statuses.end());
    }
#ifdef PLOTGRAPH_BIN  // the table lists the statuses of both programs
    EXPECT_EQ(statusesIn(readme, "## Exit statuses", "## ", readmeStatus), allStatuses);
#endif
}

// Words as a reader sees them: roff's escapes and request names gone, blanks and line ends
// as single spaces.
std::string wordsOf(const std::string& text) {
    std::string words;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".", 0) == 0) line.erase(0, std::min(line.find(' '), line.size()));
        for (size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
        std::istringstream in(line);
        for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

TEST_F(Driver, TheDocumentsSayHowLongAPlotStays) {
    const std::string said =
        "the plot stays 1000 seconds; close the window to end sooner, or start with --plot-hold";
    const fs::path source(PLOTGRAPH_SOURCE_DIR);
    for (const fs::path& document : {source / "README.md", source / "docs" / "plotgraph.1",
                                     source / "docs" / "plotgraph-headless.1"}) {
        EXPECT_NE(wordsOf(slurp(document)).find(said), std::string::npos) << document;
    }
#ifdef PLOTGRAPH_BIN
    EXPECT_NE(wordsOf(runProgram(PLOTGRAPH_BIN, {"--help"}, "").out).find(said), std::string::npos);
#endif
}

}  // namespace
