// Parameter-text dumps under the host's dump folder.
#include "DIZDump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cutils/properties.h>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "HostCoreLog.h"

namespace android {
namespace DIZDump {

std::string getDumpPath() { return "/data/vendor/camera_dump/"; }

std::string getPreviewDumpPath() { return getDumpPath(); }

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

int dumpImage(const char* name, const void* data, size_t size) {
    if (name == nullptr || name[0] == '\0' || (data == nullptr && size > 0)) {
        HOST_LOGE("dumpImage: bad arguments (name %s, data %p)", name != nullptr ? name : "null", data);
        return -1;
    }
    int fd = dizfs::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
    if (fd < 0) {
        HOST_LOGE("dumpImage: cannot open %s: %s", name, strerror(errno));
        return -1;
    }
    (void)::fchmod(fd, 0660);  // whatever the umask
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    int closed = ::close(fd);
    if (done != size || closed != 0) {
        HOST_LOGE("dumpImage: short write to %s (%zu of %zu)", name, done, size);
        return -1;
    }
    HOST_LOGD("dumpImage: %zu bytes to %s", size, name);
    return 0;
}

int createDumpDirectory(const std::string& path) {
    if (path.empty()) return -1;
    std::string partial;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        pos = next + 1;
        if (partial.empty()) continue;
        struct ::stat st {};
        if (dizfs::stat(partial.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                HOST_LOGE("createDumpDirectory: %s is not a folder", partial.c_str());
                return -1;
            }
            continue;
        }
        if (dizfs::mkdir(partial.c_str(), 0771) != 0 && errno != EEXIST) {
            HOST_LOGE("createDumpDirectory: cannot create %s: %s", partial.c_str(), strerror(errno));
            return -1;
        }
    }
    return 0;
}

bool mDumpEnable = false;
bool mDebugUIPreviewDumpOpen = false;

bool isDumpPropEnable() {
    if (mDumpEnable) return true;
    return property_get_int32("persist.vendor.camera.dizdump.enable", 0) != 0;
}

}  // namespace DIZDump

int createDumpDirectory(const std::string& path) { return DIZDump::createDumpDirectory(path); }

}  // namespace android
