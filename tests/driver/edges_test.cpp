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
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "screen_constants.h"

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDER_A_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define UNDER_THREAD_SANITIZER 1
#endif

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
    // as: a command the program runs under (setpriv), after the timeout.
    Result run(const std::string& args, const std::string& input, Shell shell = {},
               const std::string& as = "") {
        const bool ownOutput = shell.output.empty();
        if (ownOutput) shell.output = dir / "stdout";
        std::ofstream(dir / "stdin") << input;
        const std::string command = shell.before + "timeout 60 " + as + HEADLESS_BIN + " " + args +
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

// The program run as an ordinary user, with a spare uid, in the groups given: setpriv, which
// needs root (as does prlimit for a limit of processes, which root's own runs ignore).
std::string asNobody(const std::string& groups = "--clear-groups",
                     const std::string& uid = "65534") {
    return "setpriv --reuid=" + uid + " --regid=" + uid + " " + groups + " ";
}

bool canBecomeNobody() {
    return geteuid() == 0 && std::system("setpriv --help >/dev/null 2>&1") == 0 &&
           std::system("prlimit --help >/dev/null 2>&1") == 0;
}

std::string pressList(std::initializer_list<support::Press> presses) {
    std::string list;
    for (const support::Press& p : presses)
        list += (list.empty() ? "" : " ") + support::clickArg(p);
    return list;
}

std::string clicks(std::initializer_list<support::Press> presses) {
    return "--clicks '" + pressList(presses) + "'";
}

// Every tool that computes on the worker pool, and the plot of each mode.
const struct PooledRun {
    const char* name;
    std::string clicks;
    const char* input;
} kPooledRuns[] = {
    {"integral", clicks({support::kMenu, support::kIntegrator, support::kOk, support::kExit}),
     "sin(x)*x\n-7\n5\n"},
    {"arc length", clicks({support::kMenu, support::kArcLength, support::kOk, support::kExit}),
     "sin(x)*x\n-7\n5\n"},
    {"function plot",
     clicks(
         {support::kMenu, support::kPlotter, support::kPlotFunction, support::kOk, support::kExit}),
     "x*sin(x)\n-30\n30\n"},
    {"derivative plot",
     clicks({support::kMenu, support::kPlotter, support::kPlotDerivative, support::kOk,
             support::kExit}),
     "x*sin(x)\n-30\n30\n"},
};

TEST_F(Edges, WithoutThreadsTheAnswersAndPicturesAreTheSame) {
#ifdef UNDER_THREAD_SANITIZER
    GTEST_SKIP() << "ThreadSanitizer starts a thread of its own";
#endif
    if (!canBecomeNobody()) GTEST_SKIP() << "needs root and setpriv to run as another user";
    // A user with one process may start no thread (the limit counts them all); LeakSanitizer
    // would need one for its check at exit.
    const Shell oneProcess{"ASAN_OPTIONS=detect_leaks=0 ", "", {}};
    fs::permissions(dir, fs::perms::all);
    for (const PooledRun& c : kPooledRuns) {
        SCOPED_TRACE(c.name);
        const fs::path threaded = dir / "threaded", alone = dir / "alone";
        fs::create_directories(threaded);
        fs::create_directories(alone);
        fs::permissions(alone, fs::perms::all);
        const Result usual = run(c.clicks + " --frames " + quoted(threaded), c.input);
        // A uid no other test runs as: the limit counts every process of the user, and another
        // test's run as nobody at the same moment would leave this one none.
        const Result one = run(c.clicks + " --frames " + quoted(alone), c.input, oneProcess,
                               "prlimit --nproc=1 " + asNobody("--clear-groups", "65521"));
        EXPECT_EQ(usual.status, 0) << usual.err;
        EXPECT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(one.err, "");
        EXPECT_EQ(one.out, usual.out);
        EXPECT_EQ(otherNames(alone), otherNames(threaded));
        for (const auto& frame : fs::directory_iterator(threaded)) {
            EXPECT_TRUE(slurp(frame.path()) == slurp(alone / frame.path().filename()))
                << frame.path().filename() << " differs";
        }
        fs::remove_all(threaded);
        fs::remove_all(alone);
    }
}

TEST_F(Edges, AddressSpaceLimitsEndWithTheMemoryLineOrSucceed) {
#ifdef UNDER_A_SANITIZER
    GTEST_SKIP() << "the sanitizers reserve more address space than the limits";
#endif
    // Across the limits where a derivative plot's worker threads, then its samples, no longer
    // fit: each run ends with status 8 and one line, or as usual.
    const PooledRun& plot = kPooledRuns[3];
    int ranOut = 0, done = 0;
    for (int mb = 12; mb <= 48; mb += 2) {
        SCOPED_TRACE(std::to_string(mb) + " MB");
        const Result r =
            run(plot.clicks, plot.input, {"ulimit -v " + std::to_string(mb << 10) + "; ", "", {}});
        if (r.status == 8) {
            ++ranOut;
            EXPECT_EQ(r.err, "plotgraph-headless: memory ran out\n");
        } else {
            ++done;
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
        }
    }
    EXPECT_GT(ranOut, 0) << "no limit was low enough";
    EXPECT_GT(done, 0) << "no limit was high enough";
}

// What a picture file is besides its bytes, as a rename could lose it.
struct Metadata {
    ino_t inode = 0;
    nlink_t links = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string acl, attribute;  // system.posix_acl_access, user.origin

    explicit Metadata(const fs::path& p) {
        struct stat st {};
        if (stat(p.c_str(), &st) != 0) return;
        inode = st.st_ino;
        links = st.st_nlink;
        owner = st.st_uid;
        group = st.st_gid;
        mode = st.st_mode;
        acl = attribute_(p, "system.posix_acl_access");
        attribute = attribute_(p, "user.origin");
    }

    static std::string attribute_(const fs::path& p, const char* name) {
        char value[512];
        const ssize_t n = getxattr(p.c_str(), name, value, sizeof value);
        return n < 0 ? "" : std::string(value, static_cast<std::size_t>(n));
    }

    std::string differences(const Metadata& o) const {
        std::string d;
        if (links != o.links) d += "links ";
        if (owner != o.owner) d += "owner ";
        if (group != o.group) d += "group ";
        if (mode != o.mode) d += "mode ";
        if (acl != o.acl) d += "ACL ";
        if (attribute != o.attribute) d += "attribute ";
        return d;
    }
};

TEST_F(Edges, AnOverwrittenFileKeepsItsLinksOwnerGroupModeAclAndAttributes) {
    if (!canBecomeNobody()) GTEST_SKIP() << "needs root and setpriv to run as another user";
    const fs::path probe = dir / "probe";
    std::ofstream(probe) << "x";
    if (std::system(("setfacl -m u:65534:rw " + quoted(probe) + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no ACLs here (or no setfacl, Debian package acl)";
    if (setxattr(probe.c_str(), "user.origin", "test", 4, 0) != 0)
        GTEST_SKIP() << "no user extended attributes here: " << std::strerror(errno);
    fs::remove(probe);

    // The file "end.png" in a folder of its own; who writes it (root, or an ordinary user in
    // group 4242); whether it must keep its inode (written in place) or may be a new file
    // that carries everything over.
    const struct {
        const char* name;
        const char* setUp;  // shell commands run in the folder, as root
        bool asNobody;
        bool sameInode;
    } cases[] = {
        {"a hard link", "ln end.png other-name.png", false, true},
        {"an ACL and an attribute", "setfacl -m u:65534:r end.png", false, false},
        {"an ordinary user's own file with an ACL",
         "chown 65534:65534 . end.png; setfacl -m u:0:rw end.png", true, false},
        {"a group-shared file in a folder without setgid",
         "chgrp 4242 . end.png; chmod 0770 .; chmod 0660 end.png", true, true},
        {"a writable file in a folder the user cannot write", "chmod 0666 end.png", true, true},
        {"an ordinary user's own file with a second link",
         "chown 65534:65534 . end.png; ln end.png other-name.png", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / "folder";
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        std::ofstream(folder / "end.png") << "an earlier picture";
        ASSERT_EQ(setxattr((folder / "end.png").c_str(), "user.origin", "the user's", 10, 0), 0);
        ASSERT_EQ(std::system(("cd " + quoted(folder) + " && " + c.setUp).c_str()), 0);
        const std::string names = otherNames(folder);
        const Metadata before(folder / "end.png");
        const Result r =
            run(std::string(kIntegralThenExit) + " --final " + quoted(folder / "end.png"),
                kIntegralInput, {}, c.asNobody ? asNobody("--groups=4242") : "");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp(folder / "end.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
        const Metadata after(folder / "end.png");
        EXPECT_EQ(after.differences(before), "");
        if (c.sameInode) {
            EXPECT_EQ(after.inode, before.inode);
        }
        if (before.links > 1) {
            EXPECT_EQ(slurp(folder / "other-name.png"), slurp(folder / "end.png"));
        }
        EXPECT_EQ(otherNames(folder), names);
    }
}

TEST_F(Edges, AnInterruptedFramesSeriesLeavesNoStrayFile) {
    // A series of plots, each saving frames, ended by a signal at a random moment; after every
    // run the frames folder holds numbered pictures and nothing else.
    std::string presses, input;
    for (int k = 0; k < 12; ++k) {
        presses +=
            pressList({support::kMenu, support::kPlotter, support::kPlotFunction, support::kOk}) +
            " ";
        input += "x*sin(x)\n-30\n30\n";
    }
    std::ofstream(dir / "presses") << presses << support::clickArg(support::kExit);
    std::ofstream(dir / "stdin") << input;
    const fs::path frames = dir / "frames";
    // Started with the signals' usual actions (a background job of sh ignores SIGINT).
    const std::string command = "env --default-signal " + std::string(HEADLESS_BIN) +
                                " --clicks-file " + quoted(dir / "presses") + " --frames " +
                                quoted(frames) + " <" + quoted(dir / "stdin") + " >/dev/null 2>&1";
    // How long a whole series takes here, to spread the moments over it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    std::mt19937 random(20261218);
    int ended = 0;
    for (const char* signal : {"INT", "TERM", "HUP", "KILL"}) {
        for (int k = 0; k < 4; ++k) {
            fs::remove_all(frames);
            const long at = std::uniform_int_distribution<long>(0, whole)(random);
            SCOPED_TRACE(std::string("SIG") + signal + " after " + std::to_string(at) + " us");
            char wait[32];
            std::snprintf(wait, sizeof wait, "%ld.%06ld", at / 1000000, at % 1000000);
            const std::string script = command + " & sleep " + wait + "; kill -" + signal +
                                       " $! 2>/dev/null; wait $! 2>/dev/null; echo $? >" +
                                       quoted(dir / "status");
            ASSERT_EQ(std::system(script.c_str()), 0);
            if (std::stoi(slurp(dir / "status")) != 0) ++ended;
            if (!fs::exists(frames)) continue;
            for (const auto& e : fs::directory_iterator(frames)) {
                const std::string name = e.path().filename().string();
                EXPECT_TRUE(name.size() == 8 && name.compare(4, 4, ".png") == 0 &&
                            name.find_first_not_of("0123456789") == 4)
                    << "left behind: " << name;
            }
        }
    }
    EXPECT_GT(ended, 0) << "no signal came before the end";
}

TEST_F(Edges, ControlBytesFromOutsideAreShownEscaped) {
    std::ofstream(dir / "presses") << "600,200 \x1b[?25l";
    const fs::path nowhere = dir / "no\x1b]0;title\x07where" / "end.png";
    const struct {
        std::string program, args;
        std::string shown;  // in the message
    } cases[] = {
        {HEADLESS_BIN, "--clicks-file " + quoted(dir / "presses"), "\"\\x1b[?25l\""},
        {HEADLESS_BIN, "--clicks '600,200 1,\x1b[2J'", "\"1,\\x1b[2J\""},
        {HEADLESS_BIN, "'--\x9bx\xc2\x9b'", "\"--\x9bx\\xc2\\x9b\""},
        {HEADLESS_BIN, std::string(kIntegralThenExit) + " --final " + quoted(nowhere),
         "no\\x1b]0;title\\x07where"},
#ifdef PLOTGRAPH_BIN
        {PLOTGRAPH_BIN, "'--sc\x1b[0male'", "\"--sc\\x1b[0male\""},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        std::ofstream(dir / "stdin") << kIntegralInput;
        const std::string command = "timeout 60 " + c.program + " " + c.args + " <" +
                                    quoted(dir / "stdin") + " >/dev/null 2>" +
                                    quoted(dir / "stderr");
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && (WEXITSTATUS(raw) == 2 || WEXITSTATUS(raw) == 5));
        const std::string err = slurp(dir / "stderr");
        EXPECT_NE(err.find(c.shown), std::string::npos) << err;
        EXPECT_EQ(std::count_if(err.begin(), err.end(),
                                [](char ch) { return (ch >= 0 && ch < 0x20) || ch == 0x7f; }),
                  1)
            << "one line, no control byte but its end: " << err;
    }
}

TEST_F(Edges, FramesFollowASymbolicLinkAndEarlierPicturesAreCounted) {
    // A dangling link to the folder, made as --final's file would be.
    fs::create_symlink("made", dir / "frames");
    Result r = run(std::string(kPlotThenExit) + " --frames " + quoted(dir / "frames"), kPlotInput);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_symlink(dir / "frames"));
    EXPECT_EQ(otherNames(dir / "made"), "0001.png 0002.png ");

    // Pictures of an earlier run: told, and kept.
    std::ofstream(dir / "made" / "0007.png") << "seventh";
    std::ofstream(dir / "made" / "notes.txt") << "not a picture";
    std::ofstream(dir / "made" / "12.png") << "not a frame's name";
    r = run(std::string(kPlotThenExit) + " --frames " + quoted(dir / "frames"), kPlotInput);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "plotgraph-headless: the frames directory \"" + (dir / "frames").string() +
                         "\" already holds 3 numbered pictures; they are kept, and replaced "
                         "only by new frames of the same number\n");
    EXPECT_EQ(slurp(dir / "made" / "0007.png"), "seventh");
    EXPECT_EQ(otherNames(dir / "made"), "0001.png 0002.png 0007.png 12.png notes.txt ");
}

}  // namespace
