// plotgraph-headless at the edges of what it is given. Pictures on every kind of target: a
// regular file is replaced only by a complete picture, a device or a FIFO is written in place
// and never removed, a FIFO that no process reads is refused at once. Standard descriptors it
// is started without, a presses file without end, too little memory. The targets and inputs
// are made here, in a work directory: device nodes with mknod (the numbers of /dev/full,
// /dev/null and /dev/zero), FIFOs and symbolic links. POSIX only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const kIntegralThenExit = "--clicks '600,200 600,200 600,320 600,400'";
const char* const kIntegralInput = "x\n0\n1\n";
// A plot of sin(x) whose pause saves the first frame (about 6 KB), then EXIT.
const char* const kPlotThenExit = "--clicks '600,200 600,100 600,200 600,320 600,400'";
const char* const kPlotInput = "sin(x)\n-10\n10\n";

struct Result {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class Edges : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::path(DRIVER_WORK_DIR) / "edges" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // A character device node at path with the given numbers; the test is skipped where
    // nodes cannot be made (no privilege).
    void makeNode(const fs::path& path, unsigned major, unsigned minor) {
        if (mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0)
            GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    }

    static bool isNode(const fs::path& path, unsigned major, unsigned minor) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
               st.st_rdev == makedev(major, minor);
    }

    struct Shell {
        std::string before;  // shell commands run first (a ulimit)
        std::string after;   // redirections after the usual ones (">&-" closes the output)
        fs::path output;     // standard output, a file in dir by default
    };

    // The program under sh, with the console input from a file and standard error into one.
    Result run(const std::string& args, const std::string& input, Shell shell = {}) {
        const bool ownOutput = shell.output.empty();
        if (ownOutput) shell.output = dir / "stdout";
        std::ofstream(dir / "stdin") << input;
        const std::string command = shell.before + "timeout 60 " + HEADLESS_BIN + " " + args +
                                    " <" + quoted(dir / "stdin") + " >" + quoted(shell.output) +
                                    " 2>" + quoted(dir / "stderr") + " " + shell.after;
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (ownOutput) r.out = slurp(shell.output);
        r.err = slurp(dir / "stderr");
        return r;
    }

    // The names in a directory, in order, but for the run's own files: a temporary file
    // left behind shows here.
    static std::string otherNames(const fs::path& in) {
        std::set<std::string> sorted;
        for (const auto& e : fs::directory_iterator(in))
            sorted.insert(e.path().filename().string());
        std::string names;
        for (const std::string& name : sorted)
            if (name != "stdin" && name != "stdout" && name != "stderr") names += name + " ";
        return names;
    }
};

TEST_F(Edges, ADeviceIsWrittenInPlaceAndNeverRemoved) {
    makeNode(dir / "full", 1, 7);
    makeNode(dir / "null", 1, 3);
    fs::create_symlink("full", dir / "to-full");
    const struct {
        const char* name;
        int status;
        const char* error;  // the end of the one line on stderr; none when empty
    } cases[] = {
        {"full", 5, "\": No space left on device\n"},
        {"to-full", 5, "\": No space left on device\n"},
        {"null", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(std::string(kIntegralThenExit) + " --final " + quoted(dir / c.name),
                             kIntegralInput);
        EXPECT_EQ(r.status, c.status);
        if (*c.error) {
            EXPECT_EQ(r.err, "plotgraph-headless: cannot write the image \"" +
                                 (dir / c.name).string() + c.error);
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
    EXPECT_TRUE(isNode(dir / "full", 1, 7));
    EXPECT_TRUE(isNode(dir / "null", 1, 3));
    EXPECT_TRUE(fs::is_symlink(dir / "to-full"));
    EXPECT_EQ(otherNames(dir), "full null to-full ");
}

TEST_F(Edges, AFailedWriteLeavesTheFileAsItWas) {
    // The frame of the plot (some kilobytes) cannot be written whole under a file size limit
    // of 2 KB; the file that stood there keeps its bytes, and nothing else is left.
    const fs::path frames = dir / "frames";
    fs::create_directories(frames);
    std::ofstream(frames / "0001.png") << "an earlier picture";
    const Result r = run(std::string(kPlotThenExit) + " --frames " + quoted(frames), kPlotInput,
                         {"trap '' XFSZ; ulimit -f 4; ", "", {}});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.err.find((frames / "0001.png").string() + "\": File too large"), std::string::npos)
        << r.err;
    EXPECT_EQ(slurp(frames / "0001.png"), "an earlier picture");
    EXPECT_EQ(otherNames(frames), "0001.png ");
}

TEST_F(Edges, AFileIsReplacedWholeWithItsPermissionsAndLinksKept) {
    std::ofstream(dir / "end.png") << "an earlier picture";
    fs::permissions(dir / "end.png",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_directories(dir / "links");
    fs::create_symlink("../end.png", dir / "links" / "end.png");
    const Result r =
        run(std::string(kIntegralThenExit) + " --final " + quoted(dir / "links" / "end.png"),
            kIntegralInput);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir / "end.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(fs::status(dir / "end.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "end.png"));
    EXPECT_EQ(otherNames(dir), "end.png links ");
}

TEST_F(Edges, AFifoIsWrittenForItsReaderAndRefusedWithoutOne) {
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nobody reads: refused before the dialogue, at once rather than waiting for a reader.
    Result r = run(std::string(kIntegralThenExit) + " --final " + quoted(fifo), kIntegralInput);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "plotgraph-headless: cannot write the image \"" + fifo.string() +
                         "\": no process reads the FIFO\n");

    // A reader from the start: it gets the whole picture (the pipe holds it meanwhile).
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    r = run(std::string(kIntegralThenExit) + " --final " + quoted(fifo), kIntegralInput);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    close(reader);
    EXPECT_EQ(got.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_GT(got.size(), 100u);
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

TEST_F(Edges, AFailedConsoleKeepsItsStatusWhenThePictureFailsToo) {
    makeNode(dir / "full", 1, 7);
    const Result r = run(std::string(kIntegralThenExit) + " --final " + quoted(dir / "full"),
                         kIntegralInput, {"", "", dir / "full"});
    EXPECT_EQ(r.status, 6);
    EXPECT_NE(r.err.find("cannot write the console output"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot write the image"), std::string::npos) << r.err;
    EXPECT_TRUE(isNode(dir / "full", 1, 7));
}

// A picture target held open from the start would land on a standard descriptor the program
// was started without, and the dialogue would be read from it or written into it.
TEST_F(Edges, AClosedStandardDescriptorIsNotTakenByAPicture) {
    makeNode(dir / "null", 1, 3);
    const struct {
        const char* closing;
        int status;
        const char* message;
    } cases[] = {
        {"<&-", 4, "plotgraph-headless: the console input ended\n"},
        {">&-", 6, "plotgraph-headless: cannot write the console output: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closing);
        const Result r = run(std::string(kIntegralThenExit) + " --final " + quoted(dir / "null"),
                             kIntegralInput, {"", c.closing, {}});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.message);
    }

    // Without standard error, the message of the ended input must not go into the picture.
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const Result r =
        run(std::string(kIntegralThenExit) + " --final " + quoted(fifo), "", {"", "2>&-", {}});
    EXPECT_EQ(r.status, 4);
    char start[8] = {};
    EXPECT_EQ(read(reader, start, sizeof start), 8);
    close(reader);
    EXPECT_EQ(std::string(start, 8), "\x89PNG\r\n\x1a\n");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDER_A_SANITIZER 1
#endif

TEST_F(Edges, APressesFileWithoutEndIsRefused) {
    // A device that never ends (the numbers of /dev/zero), and a FIFO fed with blanks for as
    // long as it is read. Where the program's address space can be limited, a program that
    // reads on is stopped at 1 GB.
#ifdef UNDER_A_SANITIZER
    const std::string limit;
#else
    const std::string limit = "ulimit -v 1048576; ";
#endif
    makeNode(dir / "zero", 1, 5);
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread feeder([&fifo] {
        // Opened once the program reads, given up after a minute without it.
        int fd = -1;
        for (int k = 0; k < 600 && (fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0; ++k)
            usleep(100000);
        if (fd < 0) return;
        fcntl(fd, F_SETFL, 0);
        // Once the reader has gone, a write fails (EPIPE) instead of ending the test.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const std::string blanks(1 << 16, ' ');
        while (write(fd, blanks.data(), blanks.size()) > 0) {
        }
        close(fd);
    });
    for (const char* name : {"zero", "fifo"}) {
        SCOPED_TRACE(name);
        const Result r =
            run("--clicks-file " + quoted(dir / name), kIntegralInput, {limit, "", {}});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "plotgraph-headless: the presses file \"" + (dir / name).string() +
                             "\" holds more than 16 MB (plotgraph-headless --help lists the "
                             "options)\n");
    }
    feeder.join();
}

TEST_F(Edges, MemoryRunningOutEndsWithOneLineAndStatusEight) {
#ifdef UNDER_A_SANITIZER
    GTEST_SKIP() << "the sanitizers reserve more address space than the limits";
#endif
    // EXIT, then 2 million presses never used (8 MB), read and kept under address space
    // limits from too little to start to enough for the whole run.
    std::ofstream presses(dir / "presses");
    presses << "600,400 ";
    for (int k = 0; k < 2000000; ++k) presses << "1,1 ";
    presses.close();
    int ranOut = 0;
    for (int mb = 8; mb <= 512; mb *= 2) {
        SCOPED_TRACE(std::to_string(mb) + " MB");
        const Result r = run("--clicks-file " + quoted(dir / "presses"), "",
                             {"ulimit -v " + std::to_string(mb << 10) + "; ", "", {}});
        if (r.status == 8) {
            ++ranOut;
            EXPECT_EQ(r.err, "plotgraph-headless: memory ran out\n");
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
        }
    }
    EXPECT_GT(ranOut, 0) << "no limit was low enough";
    EXPECT_LT(ranOut, 7) << "no limit was high enough";
}

}  // namespace
