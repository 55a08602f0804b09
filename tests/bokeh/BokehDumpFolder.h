// The dump folder of the private device root, emptied and filled with named one-byte files.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "NodeTestRoot.h"

namespace bokehtest {

inline std::string dumpDir() { return NodeTestRoot::get().path() + "/data/vendor/camera_dump/bokehdump/"; }

inline void freshFolder(const std::vector<std::string>& names) {
    const std::string dir = dumpDir();
    ::mkdir(dir.c_str(), 0755);
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") std::remove((dir + n).c_str());
        }
        closedir(d);
    }
    for (const std::string& n : names) std::ofstream(dir + n) << "x";
}

}  // namespace bokehtest
