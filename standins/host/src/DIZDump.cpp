// Parameter-text dumps under the host's dump folder.
#include "DIZDump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "HostCoreLog.h"

namespace android {
namespace DIZDump {

std::string getDumpPath() { return "/data/vendor/camera_dump/"; }

int dumpParam(const std::string& suffix, const std::string& text, const std::string& folder) {
    if (suffix.find('/') != std::string::npos || folder.find("..") != std::string::npos) {
        HOST_LOGE("dumpParam: rejected name '%s' folder '%s'", suffix.c_str(), folder.c_str());
        return -1;
    }
    std::string dir = getDumpPath();
    if (!folder.empty()) {
        dir += folder;
        if (dir.back() != '/') dir += '/';
        if (dizfs::access(dir.c_str(), F_OK) != 0 && dizfs::mkdir(dir.c_str(), 0777) != 0) {
            HOST_LOGE("dumpParam: cannot create %s: %s", dir.c_str(), strerror(errno));
            return -1;
        }
    }
    char stamp[128];
    getFormatTime(stamp, sizeof(stamp));
    std::string path = dir + stamp + suffix;
    FILE* f = dizfs::fopen(path.c_str(), "w");
    if (f == nullptr) {
        HOST_LOGE("dumpParam: cannot open %s: %s", path.c_str(), strerror(errno));
        return -1;
    }
    size_t written = fwrite(text.data(), 1, text.size(), f);
    int closed = fclose(f);
    if (written != text.size() || closed != 0) {
        HOST_LOGE("dumpParam: short write to %s", path.c_str());
        return -1;
    }
    HOST_LOGD("dumpParam: %zu bytes to %s", text.size(), path.c_str());
    return 0;
}

}  // namespace DIZDump
}  // namespace android
