// A private device root, an empty JSON store and property table, every log mask on and the
// log captured, for the in-process tests of the bokeh parameter steps.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "dizandroid/PropertyTable.h"

namespace bokehtest {

class TuningTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = dizfs::deviceRoot();
        root_ = processRoot();
        std::system(("rm -rf '" + root_ + "'/*").c_str());
        dizfs::setDeviceRoot(root_);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = true;
        log_.take();
    }
    void TearDown() override {
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        g_PropEnableFlag = false;
        dizfs::setDeviceRoot(saved_);
    }

    // One root per process, also in the environment (the host maps its paths by it), removed at
    // exit.
    static const std::string& processRoot() {
        static char name[] = "/tmp/quorvel-bokeh-tuning-XXXXXX";
        static const std::string root = [] {
            std::string r = mkdtemp(name);
            setenv("QUORVEL_DEVICE_ROOT", r.c_str(), 1);
            std::atexit([] { std::system((std::string("rm -rf '") + name + "'").c_str()); });
            return r;
        }();
        return root;
    }

    // Writes a file at a device path (folders made as needed).
    void writeFile(const std::string& devicePath, const std::string& bytes) const {
        const std::string path = dizfs::devicePath(devicePath);
        std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string hostPath(const std::string& devicePath) const { return dizfs::devicePath(devicePath); }

    // Captured lines containing text.
    size_t logged(const std::string& text) {
        for (LogLine& l : log_.take()) lines_.push_back(l.text);
        size_t n = 0;
        for (const std::string& l : lines_) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Lines whose message, after the logger's "function()  " prefix, is text.
    size_t loggedLine(const std::string& text) {
        for (LogLine& l : log_.take()) lines_.push_back(l.text);
        size_t n = 0;
        for (const std::string& l : lines_) n += messageAt(l) == text ? 1 : 0;
        return n;
    }
    // Messages (after the logger's prefix) captured since the last clearLog, in order.
    std::vector<std::string> messages() {
        for (LogLine& l : log_.take()) lines_.push_back(l.text);
        std::vector<std::string> out;
        for (const std::string& l : lines_)
            if (std::optional<std::string> m = messageAt(l)) out.push_back(*m);
        return out;
    }
    // ... only those at a level word ("INFO", "ERROR", ...).
    std::vector<std::string> messagesAt(const std::string& level) {
        for (LogLine& l : log_.take()) lines_.push_back(l.text);
        std::vector<std::string> out;
        for (const std::string& l : lines_)
            if (std::optional<std::string> m = messageAt(l, level)) out.push_back(*m);
        return out;
    }
    void clearLog() {
        log_.take();
        lines_.clear();
    }

    std::string root_;

private:
    std::string saved_;
    LogMasksOn masks_;
    LogCapture log_;
    std::vector<std::string> lines_;
};

}  // namespace bokehtest
