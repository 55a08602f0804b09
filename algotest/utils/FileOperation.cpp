/*
 * Finds the regression test's input frames and writes its output frames as raw files. A folder is
 * first listed into full paths, which are then searched by name fragment for an index into that
 * same list.
 */
#include "FileOperation.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

int getFiles(const std::string& folder, std::vector<std::string>& files) {
    DIR* dir = dizfs::opendir(folder.c_str());
    if (dir == nullptr) {
        DIZ_LOGI(ALGO_CAMTEST, "path: %s open failed!", folder.c_str());
        return -1;
    }
    // readdir may reuse its entry on the next call, so the name is copied into a string at once.
    // The order is the directory's own, not sorted.
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        files.push_back(folder + "/" + entry->d_name);
    }
    ::closedir(dir);
    return 0;
}

int checkFileExist(std::vector<std::string> paths, std::string pattern) {
    for (size_t i = 0; i < paths.size(); ++i) {
        // The whole path is searched, folder part included, and case matters.
        if (pattern.empty() || paths[i].find(pattern) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

int dumpImage(const char* prefix, Image* image) {
    if (prefix == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "input fileName %p or data %p is null!", static_cast<const void*>(prefix),
                 static_cast<void*>(image));
        return -1;
    }
    char name[512] = {};
    const Image::Plane& p0 = image->planes[0];
    // Plane 0 supplies the geometry, so prefix "unit7" with a 4x2 frame gives
    // "unit7_4x2_4x2.NV21".
    std::snprintf(name, 511, "%s_%dx%d_%dx%d.NV21", prefix, p0.width, p0.height, p0.stride, p0.scanline);
    DIZ_LOGE(ALGO_CAMTEST, "dump image name:%s", name);
    FILE* f = dizfs::fopen(name, "wb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "Opening file:%s failed!", name);
        return -1;
    }
    const int planes = std::min(image->numPlane, Image::kMaxPlanes);
    for (int i = 0; i < planes; ++i) {
        const Image::Plane& p = image->planes[i];
        // Planes follow each other without a header, giving Y and then chroma for NV21.
        if (p.data != nullptr && p.plane_size > 0) std::fwrite(p.data, 1, static_cast<size_t>(p.plane_size), f);
    }
    std::fclose(f);
    return 0;
}
