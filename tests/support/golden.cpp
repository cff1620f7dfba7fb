// The golden images: compared, written on a mismatch, regenerated on request.
#include "golden.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace support {

namespace fs = std::filesystem;

namespace {

// A picture written for the reader of a failure, or why it could not be.
std::string written(const Frame& f, const fs::path& path) {
    // Either result goes straight into the failure message, so a picture that can't be saved
    // doesn't hide the mismatch itself.
    return writePng(f, path.string()) ? path.string() : "(cannot write " + path.string() + ")";
}

}  // namespace

GoldenFiles projectGoldenFiles() {
    const char* update = std::getenv("UPDATE_GOLDEN");
    // getenv gives null for an unset variable, so that is tested before strcmp. Only the exact
    // value 1 turns updating on; "true" or "01" does not.
    return {(fs::path(PLOTGRAPH_SOURCE_DIR) / "tests" / "golden").string(),
            (fs::path(PLOTGRAPH_BINARY_DIR) / "tests" / "golden").string(),
            update && std::strcmp(update, "1") == 0};
}

GoldenCheck checkGolden(const Frame& actual, const std::string& name, const GoldenFiles& files) {
    GoldenCheck c;
    const fs::path golden = fs::path(files.goldenDir) / (name + ".png");
    const fs::path actualOut = fs::path(files.outputDir) / (name + ".actual.png");
    const fs::path diffOut = fs::path(files.outputDir) / (name + ".diff.png");
    std::error_code ignored;
    fs::remove(actualOut, ignored);  // pictures of an earlier failure would mislead
    fs::remove(diffOut, ignored);
    // Stands ahead of the update branch, so an empty picture never replaces a golden image.
    if (actual.empty()) {
        c.message = name + ": nothing to compare, the picture is empty";
        return c;
    }

    Frame want;
    // False for a missing file and for an unreadable one alike; an update then writes the image, a
    // plain check fails.
    const bool haveGolden = readPng(golden.string(), want);
    if (files.update) {
        // An identical golden image is left alone, so an update run rewrites only the files whose
        // pixels changed.
        if (haveGolden && want == actual) {
            c.matched = true;
            c.message = name + ": golden image unchanged, " + golden.string();
        } else if (writePng(actual, golden.string())) {
            c.matched = true;
            c.message = name + ": golden image written, " + golden.string();
        } else {
            c.message = name + ": cannot write the golden image " + golden.string();
        }
        return c;
    }
    // With no golden image there is nothing to subtract, so only the actual picture is written.
    if (!haveGolden) {
        c.message = name + ": no golden image at " + golden.string() +
                    " (UPDATE_GOLDEN=1 writes it); actual picture: " + written(actual, actualOut);
        return c;
    }

    const FrameDifference d = compare(want, actual);
    // A match leaves the message empty and writes no pictures.
    if (d.none()) {
        c.matched = true;
        return c;
    }
    c.message = name + ": " + d.describe("golden", "actual");
    if (d.sizesDiffer)
        c.message += " (golden " + std::to_string(want.width) + " x " +
                     std::to_string(want.height) + ", actual " + std::to_string(actual.width) +
                     " x " + std::to_string(actual.height) + ")";
    c.message += "\n  golden:     " + golden.string();
    c.message += "\n  actual:     " + written(actual, actualOut);
    // Also written when the sizes differ; it then has the golden image's size, and anything of the
    // actual picture beyond that isn't shown.
    c.message += "\n  difference: " + written(differencePicture(want, actual), diffOut) +
                 " (differing pixels in magenta)";
    c.message += "\n  if the change is meant, rerun with UPDATE_GOLDEN=1 and commit the pictures";
    return c;
}

}  // namespace support
