// Where the tests put what they make for a while, and its removal. Under
// TMPDIR, which scripts/test points at a folder of its own for the run (and
// removes at its end whatever happened); /tmp where TMPDIR is unset, as
// under a plain ctest. A test removes what it made when it ends, pass or
// fail: these owners do it as their scope ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace testtemp {

// The folder for temporary files: TMPDIR, else /tmp.
inline std::string root()
{
    const char *dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// Removes a path the test made (a file, a socket, a folder with all it
// holds) when it goes out of scope; nothing when the path is not there.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(std::string path) : path_(std::move(path)) {}
    ~RemovedAtEnd()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    RemovedAtEnd(const RemovedAtEnd &) = delete;
    RemovedAtEnd &operator=(const RemovedAtEnd &) = delete;

    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// A new folder under root(), "<prefix>-XXXXXX", removed with its content.
class Folder : public RemovedAtEnd {
public:
    explicit Folder(const std::string &prefix) : RemovedAtEnd(make(prefix)) {}

    // The path of `name` inside the folder.
    std::string file(const std::string &name) const { return path() + "/" + name; }

private:
    static std::string make(const std::string &prefix)
    {
        std::string pattern = root() + "/" + prefix + "-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            throw std::runtime_error("cannot make a temporary folder in " + root());
        return pattern;
    }
};

}  // namespace testtemp
