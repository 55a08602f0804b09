// A private device root per test: odm/lib64 as symlinks to the staged
// libraries, plus an empty standin/ control folder.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessTempDir.h"
#include "standin_rt.h"

class StandinRoot {
public:
    StandinRoot() {
        root_ = testutil::scratchDir("standin-root");
        mkdirs(root_ + "/odm/lib64");
        mkdirs(root_ + "/standin");
        std::string staged = std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64";
        // If the staged folder cannot be opened, the loop is skipped and odm/lib64 stays empty.
        if (DIR* d = ::opendir(staged.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                if (symlink((staged + "/" + name).c_str(), lib64(name).c_str()) != 0)
                    ADD_FAILURE() << "symlink " << name;
            }
            closedir(d);
        }
        // Copied into a string before setenv runs, because setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = getenv("QUORVEL_DEVICE_ROOT")) oldEnv_ = old;
        setenv("QUORVEL_DEVICE_ROOT", root_.c_str(), 1);
        standin_rt_reset(root_.c_str());
    }
    ~StandinRoot() {
        // No root afterwards: nothing lands in the shared staged root.
        standin_rt_reset("");
        setenv("QUORVEL_DEVICE_ROOT", oldEnv_.c_str(), 1);
        // FTW_DEPTH visits a folder's contents before the folder, so remove finds it empty.
        // FTW_PHYS does not follow symlinks, so the links go and the staged libraries stay.
        nftw(root_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    // A copy would restore the environment and delete the same folder a second time.
    StandinRoot(const StandinRoot&) = delete;
    StandinRoot& operator=(const StandinRoot&) = delete;

    const std::string& root() const { return root_; }
    std::string lib64(const std::string& file) const { return root_ + "/odm/lib64/" + file; }

    // Puts a variant build of a library in place of the staged one.
    void useVariant(const std::string& variant, const std::string& file) const {
        ::remove(lib64(file).c_str());
        std::string src = std::string(QUORVEL_BINARY_DIR) + "/standin-variants/" + variant + "/odm/lib64/" + file;
        // The old link had to go first, since symlink fails on an existing name. It does not check
        // its target, so a variant that was never built still passes here.
        ASSERT_EQ(0, symlink(src.c_str(), lib64(file).c_str())) << src;
    }

    // Replaces the control file at once (write, then rename).
    void writeControl(const std::string& lib, const std::string& text) const {
        std::string path = root_ + "/standin/" + lib + ".json";
        std::string tmp = path + ".tmp";
        // The temporary stream closes at the end of this statement, so the text is flushed before
        // the rename.
        std::ofstream(tmp) << text;
        ASSERT_EQ(0, ::rename(tmp.c_str(), path.c_str()));
    }
    void removeControl(const std::string& lib) const {
        ::remove((root_ + "/standin/" + lib + ".json").c_str());
    }

    // A journal that does not exist gives an empty list, the same as an empty one.
    std::vector<std::string> journalFile(const std::string& lib) const {
        std::vector<std::string> lines;
        std::ifstream in(root_ + "/standin/journal/" + lib + ".log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static void mkdirs(const std::string& dir) {
        // For "/a/b" this creates "/a" at i = 2 and "/a/b" at i = 4. Results are ignored, so
        // folders that already exist do no harm.
        for (size_t i = 1; i <= dir.size(); ++i)
            if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0755);
    }

private:
    std::string root_;
    std::string oldEnv_;
};

inline std::vector<std::string> journalLines(const char* lib) {
    std::vector<std::string> lines;
    char buf[512];
    // Indexes run from 0 until the runtime returns a negative value.
    for (size_t i = 0; standin_journal_line(lib, i, buf, sizeof(buf)) >= 0; ++i) lines.push_back(buf);
    return lines;
}

// Defined dynamic symbols of a shared library, from nm.
inline std::set<std::string> dynamicSymbols(const std::string& path) {
    std::set<std::string> names;
    FILE* p = popen(("nm -D --defined-only '" + path + "' 2>/dev/null").c_str(), "r");
    if (p == nullptr) return names;
    char line[512];
    while (fgets(line, sizeof(line), p) != nullptr) {
        std::istringstream in(line);
        std::string addr, type, name;
        if (in >> addr >> type >> name) names.insert(name);
    }
    pclose(p);
    return names;
}
