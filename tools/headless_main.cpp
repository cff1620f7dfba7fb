// plotgraph-headless: the application on the in-memory surface, driven by scripted presses.
// Standard output carries only the application's console dialogue; everything the driver
// itself has to say goes to standard error.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "headless.h"
#include "menu.h"

namespace {

// Exit statuses besides the application's own 0 (EXIT) and 4 (end of console input).
constexpr int kBadUsage = 2;
constexpr int kPressesExhausted = 3;
constexpr int kImageNotWritten = 5;

const char* const kUsage =
    "usage: plotgraph-headless [--clicks \"X,Y X,Y ...\" | --clicks-file FILE] [--frames DIR]\n"
    "                          [--final FILE.png]\n"
    "  --clicks   window positions of left-button presses, delivered in order whenever the\n"
    "             program waits for a press; when none is left the program ends with status 3\n"
    "  --clicks-file  the same list read from a file, presses apart by spaces or line ends\n"
    "  --frames   saves the window at the start of every pause as DIR/0001.png, 0002.png, ...\n"
    "  --final    saves the window when the program ends\n"
    "  --help     prints this text\n"
    "The console dialogue runs on standard input and output. Exit status: 0 after EXIT,\n"
    "2 bad usage, 3 no press left, 4 end of console input, 5 an image could not be written.\n";

// An empty path means the option was not given, so run() tests framesDir and finalPng with empty()
// before saving anything. An empty clicks list is valid.
struct Options {
    std::vector<std::pair<int, int>> clicks;
    std::string framesDir;
    std::string finalPng;
};

struct UsageError {
    std::string message;
};
// Carries no data. The hook in run() throws it from inside plotgraphMain() to unwind back to
// run(), which turns it into a status.
struct PressesExhausted {};
// run() does not catch this one, so it passes through to main(), which reports the path.
struct ImageNotWritten {
    std::string path;
};

// A window coordinate: plain decimal digits, below 65536 so that it packs into a click code.
bool parseCoordinate(const std::string& text, int& out) {
    // Five digits at most keep v at 99999 or below, so the sum cannot overflow an int before the
    // range check.
    if (text.empty() || text.size() > 5) return false;
    int v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    if (v > 65535) return false;
    out = v;
    return true;
}

// Splits at white space, then at the first comma: "10,20 300,40" gives (10,20) and (300,40). A
// space after a comma breaks a press, since "10," has an empty second half. An empty list gives no
// presses.
std::vector<std::pair<int, int>> parseClicks(const std::string& list, const std::string& option) {
    std::vector<std::pair<int, int>> clicks;
    std::istringstream words(list);
    std::string word;
    while (words >> word) {
        const std::size_t comma = word.find(',');
        int x = 0, y = 0;
        // The npos test must come first, because comma + 1 is meaningful only when a comma was
        // found. "1,2,3" fails as well: its second half, "2,3", is not all digits.
        if (comma == std::string::npos || !parseCoordinate(word.substr(0, comma), x) ||
            !parseCoordinate(word.substr(comma + 1), y)) {
            throw UsageError{"bad press \"" + word + "\" in " + option + ": expected X,Y"};
        }
        clicks.emplace_back(x, y);
    }
    return clicks;
}

// A long script's presses: one command-line argument holds at most 128 KB on Linux.
std::string readClicksFile(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
        // A zero from fread means either end of file or an error; ferror tells them apart and must
        // be asked before fclose. A failed open and a failed read both reach the throw below.
        const bool failed = std::ferror(f) != 0;
        std::fclose(f);
        if (!failed) return text;
    }
    throw UsageError{"cannot read the presses file \"" + path + "\""};
}

// Options are taken left to right and a repeated one replaces the earlier value. --clicks and
// --clicks-file fill the same list, so the later of the two wins.
Options parseOptions(int argc, char** argv) {
    Options o;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--help") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (arg != "--clicks" && arg != "--clicks-file" && arg != "--frames" && arg != "--final") {
            throw UsageError{"unknown option \"" + arg + "\""};
        }
        if (k + 1 >= argc) throw UsageError{arg + " needs a value"};
        // The next argument is taken as the value whatever it looks like: "--frames --final" names
        // a directory called "--final".
        const std::string value = argv[++k];
        if (arg == "--clicks") {
            o.clicks = parseClicks(value, arg);
        } else if (arg == "--clicks-file") {
            o.clicks = parseClicks(readClicksFile(value), arg);
        } else if (value.empty()) {
            throw UsageError{arg + " needs a non-empty path"};
        } else if (arg == "--frames") {
            o.framesDir = value;
        } else {
            o.finalPng = value;
        }
    }
    return o;
}

void prepareFramesDir(const std::string& dir) {
    std::error_code ec;
    // A directory that already exists is no error here, so it is reused.
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        throw UsageError{"cannot create the frames directory \"" + dir + "\""};
    }
}

void saveShownPage(const std::string& path) {
    if (!headless::savePng(0, path)) throw ImageNotWritten{path};
}

// Pads to at least four digits: 7 gives 0007.png, 12345 gives 12345.png.
std::string framePath(const std::string& dir, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.png", number);
    return (std::filesystem::path(dir) / name).string();
}

int run(const Options& o) {
    headless::setScriptedPresses(o.clicks);
    int frame = 0;
    if (!o.framesDir.empty()) {
        headless::setDelayHook(
            [&o, &frame](int) { saveShownPage(framePath(o.framesDir, ++frame)); });
    }
    // Out of presses: keep the waiting screen as the final picture, then unwind.
    headless::setExhaustedHook([&o] {
        // Saving comes before the throw; if it fails, ImageNotWritten leaves instead and the
        // status is 5, not 3.
        if (!o.finalPng.empty()) saveShownPage(o.finalPng);
        throw PressesExhausted{};
    });
    try {
        const int status = plotgraphMain();
        // Reached only when plotgraphMain() returns normally; after exhausted presses the hook has
        // already saved the picture.
        if (!o.finalPng.empty()) saveShownPage(o.finalPng);
        return status;
    } catch (const PressesExhausted&) {
        return kPressesExhausted;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(argc, argv);
        // Stays inside this try because it reports failure as a UsageError too, before the
        // application starts.
        if (!options.framesDir.empty()) prepareFramesDir(options.framesDir);
    } catch (const UsageError& e) {
        std::cerr << "plotgraph-headless: " << e.message << "\n" << kUsage;
        return kBadUsage;
    }
    try {
        return run(options);
    } catch (const ImageNotWritten& e) {
        std::cerr << "plotgraph-headless: cannot write the image \"" << e.path << "\"" << std::endl;
        return kImageNotWritten;
    }
}
