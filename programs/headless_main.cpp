// plotgraph-headless: the application on the in-memory surface, driven by scripted presses.
// Standard output carries only the application's console dialogue; everything the driver
// itself has to say goes to standard error.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless.h"
#include "console.h"
#include "exit_status.h"
#include "files/output_file.h"
#include "menu.h"
#include "plot_hold.h"
#include "process.h"
#include "program_info.h"
#include "shown_text.h"

namespace {

const char* const kAbout =
    "Usage: plotgraph-headless [--clicks \"X,Y X,Y ...\" | --clicks-file FILE]\n"
    "                          [--frames DIR] [--final FILE.png]\n"
    "                          [--plot-hold SECONDS]\n"
    "       plotgraph-headless --help | --version\n"
    "\n"
    "The calculus tool of plotgraph without a display, for scripts, tests and\n"
    "pictures: the same program on an in-memory 1200 x 600 window. The console\n"
    "dialogue runs on standard input and output as in plotgraph; the presses in\n"
    "the window come from --clicks, and pauses take no real time.\n"
#ifdef _WIN32
    "Console lines from cmd:        (echo x*x& echo 0& echo 1) | plotgraph-headless\n"
    "               or from a file:  plotgraph-headless ... < lines.txt\n"
    "from PowerShell:  \"x*x\", \"0\", \"1\" | plotgraph-headless ...\n"
#endif
    "\n";

const char* const kOptions =
    "\n"
    "Options:\n"
    "  --clicks \"X,Y X,Y ...\"  window positions of left-button presses, delivered\n"
    "                          in order whenever the program waits for a press\n"
    "  --clicks-file FILE      the same list read from a file of at most 16 MB,\n"
    "                          presses apart by spaces or line ends (for lists\n"
    "                          longer than one argument may be)\n"
    "  --frames DIR            save the window at the start of every pause as\n"
    "                          DIR/0001.png, DIR/0002.png, ... (DIR is made if\n"
    "                          missing)\n"
    "  --final FILE.png        save the window when the program ends\n"
    "  --plot-hold SECONDS     how long a finished plot stays, 0 to 1000 (the same\n"
    "                          as PLOTGRAPH_PLOT_HOLD=SECONDS; 1000 without it);\n"
    "                          here it takes no real time and changes no picture\n"
    "  --help                  print this help and exit\n"
    "  --version               print the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  \"EXIT\" was clicked\n"
    "  2  an unknown option, an option without its value or with a bad one, or a\n"
    "     bad PLOTGRAPH_PLOT_HOLD\n"
    "  3  the program waited for a press and none of the listed presses was left\n"
    "  4  the console input ended before \"EXIT\"\n"
    "  5  a picture could not be written (the frames directory and the final file\n"
    "     are tried before the dialogue starts)\n"
    "  6  the console output could not be written\n"
    "  8  memory ran out\n";

struct Options {
    std::vector<std::pair<int, int>> clicks;
    std::string framesDir;
    std::string finalPng;
    std::optional<std::string> plotHold;
};

struct UsageError {
    std::string message;
};
// --help or --version: the text to print, after which the program ends.
struct Answered {
    std::string text;
};
struct PressesExhausted {};
struct ImageNotWritten {
    std::string path;
    std::string why;
};

// A window coordinate: plain decimal digits, below 65536 so that it packs into a click code.
bool parseCoordinate(const std::string& text, int& out) {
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

std::vector<std::pair<int, int>> parseClicks(const std::string& list, const std::string& option) {
    std::vector<std::pair<int, int>> clicks;
    std::istringstream words(list);
    std::string word;
    while (words >> word) {
        const std::size_t comma = word.find(',');
        int x = 0, y = 0;
        if (comma == std::string::npos || !parseCoordinate(word.substr(0, comma), x) ||
            !parseCoordinate(word.substr(comma + 1), y)) {
            throw UsageError{"bad press \"" + shownText(word) + "\" in " + option +
                             ": expected X,Y"};
        }
        clicks.emplace_back(x, y);
    }
    return clicks;
}

// A long script's presses: one command-line argument holds at most 128 KB on Linux. The file
// is read up to a bound far above any script (a press takes some 8 bytes), so that a file
// without end (a device, a FIFO) is refused rather than read until memory runs out.
constexpr std::size_t kMaxClicksFileBytes = std::size_t(16) << 20;

std::string readClicksFile(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        std::size_t got;
        while (text.size() <= kMaxClicksFileBytes &&
               (got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            text.append(chunk, got);
        const bool failed = std::ferror(f) != 0;
        std::fclose(f);
        if (text.size() > kMaxClicksFileBytes)
            throw UsageError{"the presses file \"" + shownText(path) + "\" holds more than 16 MB"};
        if (!failed) return text;
    }
    throw UsageError{"cannot read the presses file \"" + shownText(path) + "\""};
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--help") throw Answered{std::string(kAbout) + kFunctionHelp + kOptions};
        if (arg == "--version") throw Answered{versionLine("plotgraph-headless") + "\n"};
        if (arg != "--clicks" && arg != "--clicks-file" && arg != "--frames" && arg != "--final" &&
            arg != "--plot-hold") {
            throw UsageError{"unknown option \"" + shownText(arg) + "\""};
        }
        if (k + 1 >= argc) throw UsageError{arg + " needs a value"};
        const std::string value = argv[++k];
        if (arg == "--clicks") {
            o.clicks = parseClicks(value, arg);
        } else if (arg == "--clicks-file") {
            o.clicks = parseClicks(readClicksFile(value), arg);
        } else if (arg == "--plot-hold") {
            o.plotHold = value;
        } else if (value.empty()) {
            throw UsageError{arg + " needs a non-empty path"};
        } else if (arg == "--frames") {
            o.framesDir = value;
        } else {
            o.finalPng = value;
        }
    }
    const std::string holdError = choosePlotHold(o.plotHold ? &*o.plotHold : nullptr);
    if (!holdError.empty()) throw UsageError{holdError};
    return o;
}

std::string framePath(const std::string& dir, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.png", number);
    // UTF-8 text, which std::filesystem does not assume of a plain string on Windows.
    return (std::filesystem::u8path(dir) / name).u8string();
}

// The pictures asked for are tried before the dialogue starts, so that a wrong path costs
// the user nothing: the frames directory is made, and the first frame and the final file are
// prepared (a device or a FIFO among them is opened then, and held until written).
class Pictures {
public:
    explicit Pictures(const Options& o) : framesDir_(o.framesDir) {
        if (!framesDir_.empty()) {
            // A symbolic link is followed, as for the final picture, to a directory made if
            // missing.
            std::string target, why;
            if (!surface::followSymbolicLinks(framesDir_, target, why))
                throw ImageNotWritten{framesDir_, why};
            std::error_code ec;
            const std::filesystem::path dir = std::filesystem::u8path(target);
            std::filesystem::create_directories(dir, ec);
            if (!std::filesystem::is_directory(dir, ec))
                throw ImageNotWritten{framesDir_, ec ? ec.message() : "not a directory"};
            prepare(nextFrame_.emplace(framePath(framesDir_, 1)), framePath(framesDir_, 1));
            reportEarlierFrames(dir);
        }
        if (!o.finalPng.empty()) prepare(final_.emplace(o.finalPng), finalPath_ = o.finalPng);
    }

    // At the start of every pause.
    void saveFrame() {
        if (framesDir_.empty()) return;
        const std::string path = framePath(framesDir_, ++frames_);
        if (!nextFrame_) nextFrame_.emplace(path);  // the first was prepared at the start
        save(*nextFrame_, path);
        nextFrame_.reset();
    }

    // When the program ends.
    void saveFinal() {
        if (final_) save(*final_, finalPath_);
    }

private:
    // Numbered pictures of an earlier run stay beside the new ones, which replace them only
    // where the numbers meet: the user is told, since nothing here deletes a file.
    void reportEarlierFrames(const std::filesystem::path& dir) const {
        std::size_t earlier = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().u8string();
            const std::size_t digits = name.size() - 4;
            if (name.size() >= 8 && name.compare(digits, 4, ".png") == 0 &&
                name.find_first_not_of("0123456789") == digits)
                ++earlier;
        }
        if (earlier == 0) return;
        std::cerr << "plotgraph-headless: the frames directory \"" << shownText(framesDir_)
                  << "\" already holds " << earlier << " numbered picture"
                  << (earlier == 1 ? "" : "s") << "; they are kept, and replaced only by new "
                  << "frames of the same number" << std::endl;
    }

    static void prepare(surface::OutputFile& file, const std::string& path) {
        const std::string why = file.prepare();
        if (!why.empty()) throw ImageNotWritten{path, why};
    }
    static void save(surface::OutputFile& file, const std::string& path) {
        const std::vector<uint8_t> png = headless::pagePng(0);
        const std::string why = png.empty() ? "no picture is shown" : file.write(png);
        if (!why.empty()) throw ImageNotWritten{path, why};
    }

    std::string framesDir_;
    int frames_ = 0;
    std::optional<surface::OutputFile> nextFrame_, final_;
    std::string finalPath_;
};

void report(const ImageNotWritten& e) {
    std::cerr << "plotgraph-headless: cannot write the image \"" << shownText(e.path)
              << "\": " << e.why << std::endl;
}

int run(const Options& o, Pictures& pictures) {
    headless::setScriptedPresses(o.clicks);
    headless::setDelayHook([&pictures](int) { pictures.saveFrame(); });
    // Out of presses: keep the waiting screen as the final picture, then unwind.
    headless::setExhaustedHook([&pictures] {
        pictures.saveFinal();
        throw PressesExhausted{};
    });
    try {
        const int status = plotgraphMain();
        try {
            pictures.saveFinal();
        } catch (const ImageNotWritten& e) {
            // The console's failure came first: its status stands, and both are reported.
            if (status != exit_status::kOutputFailed) throw;
            report(e);
        }
        return status;
    } catch (const PressesExhausted&) {
        return exit_status::kPressesExhausted;
    }
}

}  // namespace

int main(int argc, char** argv) {
    process::setUp("plotgraph-headless");
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "plotgraph-headless: " << e.message << " (plotgraph-headless --help lists "
                  << "the options)" << std::endl;
        return exit_status::kBadUsage;
    } catch (const Answered& a) {
        return printAnswer("plotgraph-headless", a.text);
    }
    try {
        Pictures pictures(options);
        attachConsole();
        return run(options, pictures);
    } catch (const ImageNotWritten& e) {
        report(e);
        return exit_status::kImageNotWritten;
    }
}
