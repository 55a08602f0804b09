// One private device root for a node-test process: odm/lib64 and odm/etc as links to the
// staged ones, its own standin/ control folder and dump folder, so tests running side by side
// never share control files. Made on first use (testutil::scratchDir); removed when the process
// ends.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DIZFileSystem.h"
#include "ProcessTempDir.h"
#include "standin_rt.h"

class NodeTestRoot {
public:
    static NodeTestRoot& get() {
        static NodeTestRoot root;
        return root;
    }

    const std::string& path() const { return root_; }
    std::string lib64(const std::string& file) const { return root_ + "/odm/lib64/" + file; }

    // A variant build in place of the staged library; restore() puts the staged one back. Only
    // for libraries opened without RTLD_NODELETE (a loaded one stays as it was).
    void useVariant(const std::string& variant, const std::string& file) const {
        ::remove(lib64(file).c_str());
        const std::string src = std::string(QUORVEL_BINARY_DIR) + "/standin-variants/" + variant + "/odm/lib64/" + file;
        if (symlink(src.c_str(), lib64(file).c_str()) != 0) std::perror(src.c_str());
    }
    void removeLibrary(const std::string& file) const { ::remove(lib64(file).c_str()); }
    void restore(const std::string& file) const {
        ::remove(lib64(file).c_str());
        const std::string src = std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/" + file;
        if (symlink(src.c_str(), lib64(file).c_str()) != 0) std::perror(src.c_str());
    }

    void writeControl(const std::string& lib, const std::string& text) const {
        const std::string file = root_ + "/standin/" + lib + ".json";
        const std::string tmp = file + ".tmp";
        std::ofstream(tmp) << text;
        ::rename(tmp.c_str(), file.c_str());
        standin_control_reload(lib.c_str());
    }
    void clearControls() const {
        if (DIR* d = ::opendir((root_ + "/standin").c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) {
                    ::remove((root_ + "/standin/" + name).c_str());
                    standin_control_reload(name.substr(0, name.size() - 5).c_str());
                }
            }
            closedir(d);
        }
    }

    // The in-memory journal of a stand-in since the last clear.
    static std::vector<std::string> journal(const char* lib) {
        std::vector<std::string> lines;
        char buf[1024];
        for (size_t i = 0; standin_journal_line(lib, i, buf, sizeof(buf)) >= 0; ++i) lines.push_back(buf);
        return lines;
    }
    static size_t countCalls(const char* lib, const std::string& prefix) {
        size_t n = 0;
        for (const std::string& line : journal(lib)) n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

private:
    NodeTestRoot() {
        root_ = testutil::scratchDir("node-root");
        for (const char* d : {"/odm/lib64", "/odm/etc", "/standin", "/data/vendor/camera_dump", "/mnt/vendor/persist/camera"})
            mkdirs(root_ + d);
        const std::string staged = std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64";
        if (DIR* d = ::opendir(staged.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                if (symlink((staged + "/" + name).c_str(), lib64(name).c_str()) != 0) std::perror(name.c_str());
            }
            closedir(d);
        }
        const std::string etc = std::string(QUORVEL_DEVICE_DIR) + "/odm/etc";
        if (DIR* d = ::opendir(etc.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                if (symlink((etc + "/" + name).c_str(), (root_ + "/odm/etc/" + name).c_str()) != 0)
                    std::perror(name.c_str());
            }
            closedir(d);
        }
        setenv("QUORVEL_DEVICE_ROOT", root_.c_str(), 1);
        dizfs::setDeviceRoot(root_);
        standin_rt_reset(root_.c_str());
    }
    ~NodeTestRoot() {
        standin_rt_reset("");
        nftw(root_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    static void mkdirs(const std::string& dir) {
        for (size_t i = 1; i <= dir.size(); ++i)
            if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0755);
    }

    std::string root_;
};
