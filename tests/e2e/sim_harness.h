// Running quorvel-sim as the user runs it: a subprocess in a temporary folder, its exit status,
// its output and its report.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <json-c/json.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessTempDir.h"

// Runs the simulator binary as a child process and gives tests its exit status, output and parsed
// JSON report. The fixture keeps everything under dir_, so SetUp must come before its other
// methods. run redirects the child's output to files there, waits for it, then reads them back;
// runScenario adds an emptied output folder and the checks for a clean exit before it parses the
// report. The free JSON helpers return borrowed pointers into a report, so the owning Json must
// outlive them.
extern char** environ;

namespace simtest {

namespace fs = std::filesystem;

const std::string kSim = QUORVEL_BINARY_DIR "/bin/quorvel-sim";
const std::string kLib = QUORVEL_BINARY_DIR "/lib/libquorvel.so";
const std::string kFixtures = QUORVEL_SOURCE_DIR "/tests/fixtures/sim";

struct RunResult {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string out, err;
};

// Occurrences of what in text (overlapping ones too).
inline size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Moving on by one character, not by the length of the match, finds "aa" twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A file that can't be opened gives an empty string and no error, just like an empty file.
inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    // The bytes must be unsigned for the hash to be right above 127, and the product wraps modulo
    // 2^64 by design.
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

struct JsonDeleter {
    // Drops one reference. A child borrowed from a report needs json_object_get before a Json may
    // own it.
    void operator()(json_object* o) const { json_object_put(o); }
};
using Json = std::unique_ptr<json_object, JsonDeleter>;

// A null object, an absent key and a JSON null all come back as a null pointer, which lets lookups
// be nested without a check at each level.
inline json_object* get(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

inline std::string str(json_object* o, const char* key) {
    json_object* v = get(o, key);
    return v ? json_object_get_string(v) : "";
}

// A missing key reads as 0, the same as a stored 0.
inline int num(json_object* o, const char* key) { return json_object_get_int(get(o, key)); }
inline double ms(json_object* o, const char* key) { return json_object_get_double(get(o, key)); }

inline json_object* at(json_object* array, size_t i) { return json_object_array_get_idx(array, i); }

// A wrapper run's journal of one stand-in, one line each ("" when the report holds none).
inline std::string wrapperJournal(json_object* wrapper, const char* lib) {
    std::string text;
    json_object* lines = get(get(wrapper, "journals"), lib);
    for (size_t i = 0; lines != nullptr && i < json_object_array_length(lines); ++i)
        text += std::string(json_object_get_string(at(lines, i))) + "\n";
    return text;
}

class Sim : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testutil::scratchDir("quorvel-sim-e2e");
    }
    void TearDown() override {
        // The error code overload keeps a failed cleanup from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A device root of the test's own whose /odm/lib64 links every built library.
    fs::path linkedDeviceRoot() {
        const fs::path root = dir_ / "root";
        fs::create_directories(root / "odm/lib64");
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64"))
            fs::create_symlink(e.path(), root / "odm/lib64" / e.path().filename());
        return root;
    }

    RunResult run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {kSim};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of all, which must stay unchanged until the spawn
        // call returns.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string outFile = (dir_ / "stdout.txt").string(), errFile = (dir_ / "stderr.txt").string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        RunResult r;
        const int rc = posix_spawn(&pid, kSim.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) {
            r.err = "posix_spawn failed";
            return r;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Exit code 3 gives exited true, code 3, signal 0; death by signal 11 gives exited false,
        // code -1, signal 11.
        r.exited = WIFEXITED(status);
        r.code = r.exited ? WEXITSTATUS(status) : -1;
        r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        r.out = readText(outFile);
        r.err = readText(errFile);
        return r;
    }

    Json report(const fs::path& out) {
        // A report that is missing or doesn't parse gives an empty Json.
        return Json(json_object_from_file((out / "report.json").c_str()));
    }

    // Runs a scenario into a fresh dir_/out, expecting a clean exit; its report.
    Json runScenario(const fs::path& scenario) {
        // Without this, a run that writes no report would be judged by the report of the run
        // before.
        fs::remove_all(dir_ / "out");
        const RunResult r = run({scenario.string(), "--out", (dir_ / "out").string()});
        EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        // A sanitizer can print a finding and still let the process exit with 0, so its output is
        // searched as well.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return report(dir_ / "out");
    }

    fs::path dir_;
};

}  // namespace simtest
