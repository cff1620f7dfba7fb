// plotgraph-headless as a user's script runs it: presses on the command line, the console on
// stdin/stdout, the exit status, and the images it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

#if defined(__SANITIZE_THREAD__)
#define UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define UNDER_THREAD_SANITIZER 1
#endif
#endif

namespace {

// Generous: a run takes well under a second; the timeout only keeps a fault from hanging.
constexpr int kTimeoutSeconds = 120;
// 10,000 menu round trips: about 10 s in an optimised build, minutes under the sanitizers.
constexpr int kLongRunTimeoutSeconds = 800;

const char* const kMenu = "600,200";
const char* const kIntegrator = "600,200";
const char* const kPlotter = "600,100";
const char* const kPlotFunction = "600,200";
const char* const kOk = "600,320";
const char* const kExit = "600,400";
const char* const kBack = "1130,560";

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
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

    // Runs the driver with the arguments (already quoted for the shell) and the console input,
    // after the shell commands in prefix (such as a ulimit).
    Result run(const std::string& args, const std::string& input, const std::string& prefix = "",
               int timeoutSeconds = kTimeoutSeconds) {
        std::ofstream(dir / "stdin") << input;
        const std::string cmd =
            prefix + "timeout " + std::to_string(timeoutSeconds) + " " + shellQuoted(HEADLESS_BIN) +
            " " + args + " <" + shellQuoted((dir / "stdin").string()) + " >" +
            shellQuoted((dir / "stdout").string()) + " 2>" + shellQuoted((dir / "stderr").string());
        const int raw = std::system(cmd.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(dir / "stdout");
        r.err = slurp(dir / "stderr");
        return r;
    }

    static std::string clicks(std::initializer_list<const char*> presses) {
        std::string list;
        for (const char* p : presses) list += (list.empty() ? "" : " ") + std::string(p);
        return "--clicks " + shellQuoted(list);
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
    Result r =
        run(clicks({kMenu, kIntegrator, kOk, kExit}) + " --frames " + shellQuoted(frames.string()) +
                " --final " + shellQuoted((dir / "end.png").string()),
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
                       " --frames " + shellQuoted(frames.string()),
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
    Result r = run("--clicks-file " + shellQuoted((dir / "presses").string()), "x^2\n0\n1\n");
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
    Result r = run("--clicks-file " + shellQuoted((dir / "presses").string()), "x^2\n0\n1\n",
                   "ulimit -s 1024 && ", kLongRunTimeoutSeconds);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kIntegratorDialogue +
                         "Integral of the given function is :0.333334\n\n"
                         "THANKYOU FOR USING OUR PROGRAM!\n\n");
}

TEST_F(Driver, PressesRunningOutEndWithStatusThree) {
    Result r =
        run(clicks({kMenu, kIntegrator}) + " --final " + shellQuoted((dir / "end.png").string()),
            "x\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");  // still waiting for OK
    EXPECT_EQ(pngSize(dir / "end.png"), std::make_pair(1200u, 600u));
}

TEST_F(Driver, EndOfConsoleInputEndsWithStatusFour) {
    Result r = run(
        clicks({kMenu, kIntegrator, kOk}) + " --final " + shellQuoted((dir / "end.png").string()),
        "x\n0\n");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, kIntegratorDialogue);
    EXPECT_NE(r.err, "");
    EXPECT_EQ(pngSize(dir / "end.png"), std::make_pair(1200u, 600u));
}

TEST_F(Driver, BadUsageIsReportedOnStderrWithStatusTwo) {
    std::ofstream(dir / "bad-presses") << "600,200\n600;100\n";
    const std::string cases[] = {
        "--clicks-file " + shellQuoted((dir / "missing").string()),
        "--clicks-file " + shellQuoted(dir.string()),
        "--clicks-file " + shellQuoted((dir / "bad-presses").string()),
        "--bogus",
        "--clicks",
        "--clicks " + shellQuoted("600;200"),
        "--clicks " + shellQuoted("600,200 70000,1"),
        "--clicks " + shellQuoted("-1,5"),
        "--final ''",
        "--frames /dev/null/frames",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        Result r = run(args, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

TEST_F(Driver, AnImageThatCannotBeWrittenIsAFailure) {
    Result r = run(clicks({kExit}) + " --final /dev/null/end.png", "");
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("/dev/null/end.png"), std::string::npos) << r.err;
}

TEST_F(Driver, AFrameThatCannotBeWrittenEndsTheRun) {
    // A directory where the first frame should go: the error box's frame cannot be saved.
    const fs::path frames = dir / "frames";
    fs::create_directories(frames / "0001.png");
    Result r =
        run(clicks({kMenu, kIntegrator, kOk, kExit}) + " --frames " + shellQuoted(frames.string()),
            "log(x)\n-1\n1\n");
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out,
              kIntegratorDialogue + "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!\n\n");
    EXPECT_NE(r.err.find("0001.png"), std::string::npos) << r.err;
}

TEST_F(Driver, HelpDescribesTheOptions) {
    Result r = run("--help", "");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--clicks", "--clicks-file", "--frames", "--final"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
