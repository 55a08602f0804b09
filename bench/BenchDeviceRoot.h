// A device root of the benchmark process's own: the staged stand-in libraries linked in and a
// control file per named stand-in (written once), mapped as the device root; the library's log
// switched off as the service usually has it. The root is removed when the process exits.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchTempDir.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

// The stand-in runtime when the benchmark links it: its libraries read the control files of the
// root it was last given.
extern "C" void standin_rt_reset(const char* root) __attribute__((weak));

namespace benchroot {

// Points the library and the stand-ins at the root and switches the log off; a benchmark that
// shares its process with others calls it before it runs.
inline void use(const std::string& r) {
    setenv("QUORVEL_DEVICE_ROOT", r.c_str(), 1);
    dizfs::setDeviceRoot(r);
    if (standin_rt_reset != nullptr) standin_rt_reset(r.c_str());
    for (auto& group : g_dizInterfaceLogInfo.mask)
        for (uint64_t& m : group) m = 0;
}

// extraDirs: folders the benchmark writes its own files into (parents first).
inline std::string make(const char* name, const std::vector<std::pair<std::string, std::string>>& controls,
                        std::initializer_list<const char*> extraDirs = {}) {
    const std::string r = tempDir(name, {"/odm", "/odm/lib64", "/standin"});
    for (const char* dir : extraDirs) mkdir((r + dir).c_str(), 0755);
    const std::string staged = std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64";
    if (DIR* d = opendir(staged.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') symlink((staged + "/" + e->d_name).c_str(), (r + "/odm/lib64/" + e->d_name).c_str());
        closedir(d);
    }
    for (const auto& [lib, text] : controls) std::ofstream(r + "/standin/" + lib + ".json") << text;
    use(r);
    return r;
}

}  // namespace benchroot
