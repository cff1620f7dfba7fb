// A file written whole, as careful editors write one. A regular file, or a path where nothing
// is yet, is written to a temporary file in the same directory and renamed over the target
// once complete, so that a failed write leaves whatever was there untouched (a symbolic link
// is followed, and what it leads to is replaced). The temporary file has no name until then
// where the system allows, else it is removed on every end of the program that can be caught.
// A file the rename would change in anything but its contents (more than one link, an owner,
// group, permissions or extended attributes the new file cannot take over), or one in a
// directory that cannot be written, gets the complete picture written into it instead, and
// keeps all of that. Anything else (a device, a FIFO, a terminal) is written in place and
// never removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace surface {

class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Finds out whether the path can be written, changing nothing there: for a file, a
    // temporary file is made beside it and removed again. A target written in place is
    // opened now and kept open until written, so that a FIFO's reader stays with it; a FIFO
    // that no process reads is refused at once, never waited for. Empty when the path can be
    // written, else why not, as a phrase ("Permission denied").
    std::string prepare();

    // Writes bytes as the whole file (prepares first if need be); empty when done, else why
    // not. Once only.
    std::string write(const std::vector<uint8_t>& bytes);

private:
    std::string path_;
    std::string target_;  // where the path's symbolic links lead
    bool prepared_ = false;
    bool inPlace_ = false;
    int fd_ = -1;  // the target written in place, held open from prepare on
};

// Where path leads once its symbolic links are followed (a path where nothing is, for a
// dangling link); false, and why, on a loop or an unreadable link.
bool followSymbolicLinks(const std::string& path, std::string& target, std::string& why);

// prepare and write in one go: empty when done, else why not.
std::string writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace surface
