// A device root of the benchmark process's own: the staged stand-in libraries linked in and a
// control file per named stand-in (written once), mapped as the device root; the library's log
// switched off as the service usually has it. The root is removed when the process exits.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

namespace benchroot {

inline std::vector<std::string>& made() {
    static std::vector<std::string> roots;
    return roots;
}

// Depth first, links removed as links.
inline void removeAll() {
    for (const std::string& r : made())
        nftw(r.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
             FTW_DEPTH | FTW_PHYS);
}

inline std::string make(const char* name, const std::vector<std::pair<std::string, std::string>>& controls) {
    std::string tmpl = std::string("/tmp/quorvel-bench-") + name + "-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) {
        perror("benchroot: mkdtemp");
        abort();
    }
    const std::string r = tmpl;
    if (made().empty()) atexit(removeAll);
    made().push_back(r);
    for (const char* dir : {"/odm", "/odm/lib64", "/standin"}) mkdir((r + dir).c_str(), 0755);
    const std::string staged = std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64";
    if (DIR* d = opendir(staged.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') symlink((staged + "/" + e->d_name).c_str(), (r + "/odm/lib64/" + e->d_name).c_str());
        closedir(d);
    }
    for (const auto& [lib, text] : controls) std::ofstream(r + "/standin/" + lib + ".json") << text;
    setenv("QUORVEL_DEVICE_ROOT", r.c_str(), 1);
    dizfs::setDeviceRoot(r);
    for (auto& group : g_dizInterfaceLogInfo.mask)
        for (uint64_t& m : group) m = 0;
    return r;
}

}  // namespace benchroot
