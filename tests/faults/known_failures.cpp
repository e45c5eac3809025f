/*
 * Keeps glob patterns, each with a mark that matches() sets and unseen() reads, so load() has to
 * come first and unseen() after the last report line has been matched.
 */
#include "known_failures.h"

#include <fnmatch.h>

#include <fstream>
#include <sstream>

bool KnownFailures::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        size_t first = line.find_first_not_of(" \t");
        // A # further along the line stays part of the pattern, as in "ioctl#10".
        if (first == std::string::npos || line[first] == '#') continue;
        size_t last = line.find_last_not_of(" \t\r");
        patterns_.push_back({line.substr(first, last - first + 1)});
    }
    return true;
}

bool KnownFailures::matches(const std::string& line) {
    bool matched = false;
    // No early return on a match: where patterns overlap, each one that fits must be marked, or
    // unseen() would list it.
    for (Pattern& pattern : patterns_) {
        if (fnmatch(pattern.text.c_str(), line.c_str(), 0) == 0) {
            pattern.seen = true;
            matched = true;
        }
    }
    return matched;
}

namespace {

// True when the pattern's first two words take `program` and `target`.
bool pattern_is_for(const std::string& pattern, const std::string& program, const std::string& target) {
    std::istringstream words(pattern);
    std::string program_pattern;
    std::string target_pattern;
    // A pattern of one word leaves target_pattern empty, which fits no target that has a name, so
    // unseen() does not list it.
    words >> program_pattern >> target_pattern;
    return fnmatch(program_pattern.c_str(), program.c_str(), 0) == 0 &&
           fnmatch(target_pattern.c_str(), target.c_str(), 0) == 0;
}

}  // namespace

std::vector<std::string> KnownFailures::unseen(const std::string& program, const std::string& target) const {
    std::vector<std::string> patterns;
    for (const Pattern& pattern : patterns_) {
        if (!pattern.seen && pattern_is_for(pattern.text, program, target)) patterns.push_back(pattern.text);
    }
    return patterns;
}
