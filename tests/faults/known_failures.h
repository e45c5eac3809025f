// The failures the programs are known to have and not yet mended, so that
// the suite passes while it lists them. A file of glob patterns (fnmatch),
// one a line, each matched against a whole report line
// ("dorlprint capture ioctl#10 EIO ioctl(3<tty>, TCSETS, ...): did not end within
// 30 s"); `#` starts a comment line, and blank lines are left out. The first
// two words of a pattern are those of the lines it is for, the program and
// the target, so that a run of one program and target knows which patterns
// it must see.
#pragma once

#include <string>
#include <vector>

class KnownFailures {
public:
    // False when the file cannot be read.
    bool load(const std::string& path);

    // True when a pattern matches `line`; the pattern counts as seen.
    bool matches(const std::string& line);

    // The patterns for `program` and `target` that no line matched:
    // failures that have been mended, or patterns that no longer fit.
    std::vector<std::string> unseen(const std::string& program, const std::string& target) const;

private:
    struct Pattern {
        std::string text;
        bool seen = false;
    };
    std::vector<Pattern> patterns_;
};
