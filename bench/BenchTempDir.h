// Private scratch folders of a benchmark process, "/tmp/quorvel-bench-<name>-XXXXXX", removed
// when the process exits. A folder that cannot be made aborts the run: nothing is ever written
// into /tmp itself.
#pragma once

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace benchroot {

inline std::vector<std::string>& made() {
    static std::vector<std::string> roots;
    return roots;
}

// Depth first, links removed as links; a path that will not go does not stop the rest.
inline void removeAll() {
    for (const std::string& r : made())
        nftw(
            r.c_str(),
            [](const char* path, const struct stat*, int, FTW*) {
                ::remove(path);
                return 0;
            },
            16, FTW_DEPTH | FTW_PHYS);
}

// A new folder with the sub-folders given (parents first).
inline std::string tempDir(const char* name, std::initializer_list<const char*> dirs = {}) {
    std::string tmpl = std::string("/tmp/quorvel-bench-") + name + "-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) {
        perror("benchroot: mkdtemp");
        abort();
    }
    if (made().empty()) atexit(removeAll);
    made().push_back(tmpl);
    for (const char* dir : dirs) mkdir((tmpl + dir).c_str(), 0755);
    return tmpl;
}

}  // namespace benchroot
