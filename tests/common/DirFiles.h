// The names in a directory (no "." entries), sorted; empty when it cannot be read.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testutil {

inline std::vector<std::string> dirFiles(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testutil
