// One version-rule scenario of the interface glue, run in a child process of its own (the
// glue's version statics and the libraries its probes map with RTLD_NODELETE outlive a test
// case), on a private copy of the device root holding the stand-in variants it needs.
//
// The body calls glue entries through a Session; each call adds one line
//   "<entry>: <targets reached, in order> = <result>"
// and the test compares the lines with the row's expectation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DIZCommon.h"
#include "GlueJournal.h"
#include "LogCapture.h"

namespace gluetest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct Fixture {
    std::vector<std::string> absent;  // library files removed from /odm/lib64
    Pairs variants;                   // (variant, library file): the variant build in its place
    Pairs versions;                   // (stand-in name, text) its version symbols report
    Pairs controls;                   // (stand-in name, control file JSON text)
    Pairs json;                       // (key, JSON value text) in the host's JSON store
    Pairs files;                      // (device path, content) written before the body runs
    Pairs properties;                 // system properties
    std::vector<std::pair<std::string, int>> statuses;  // (target, status it answers)
    bool propEnable = false;          // the host's g_PropEnableFlag
};

class Session {
public:
    explicit Session(const Fixture& fixture);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The scenario's request (capture mode 0, camera 0, an empty parameter holder).
    android::AlgoProcessData& request();
    android::DIZParamsHolder& params() { return *request().pParamsHolder; }

    int call(const char* label, int (*entry)(android::AlgoProcessData*), android::AlgoProcessData* arg);
    int call(const char* label, int (*entry)(android::AlgoProcessData*)) { return call(label, entry, &request()); }
    // A get-info entry with a zeroed record; the line shows the estimate when one was filled.
    int info(const char* label, int (*entry)(android::AlgoInfoData*));
    int ipu(const char* label, int (*entry)(std::shared_ptr<android::DIZParamsHolder>),
            std::shared_ptr<android::DIZParamsHolder> holder);
    void note(const std::string& line) { lines_.push_back(line); }

    // Changes between calls.
    void removeLibrary(const std::string& file) const;
    void restoreLibrary(const std::string& file) const;
    void setJson(const std::string& key, const std::string& value) const;
    void removeJson(const std::string& key) const;

    // Log lines captured so far whose text contains text (at the given priority, or any).
    size_t logged(const std::string& text, int priority = -1);
    // Log lines captured so far whose text (after the logger's prefix) is exactly text.
    size_t loggedLine(const std::string& text, int priority = -1);
    // ... whose text matches the regular expression pattern as a whole (for lines with pointers).
    size_t loggedMatching(const std::string& pattern, int priority = -1);
    // Their messages, in the order they were logged.
    std::vector<std::string> messagesMatching(const std::string& pattern, int priority = -1);
    // Calls a stand-in library received for symbol.
    size_t standinCalls(const char* lib, const char* symbol) const;
    // The stand-in library's journal: "symbol(args)" per call, pointers as "ptr".
    std::vector<std::string> standinJournal(const char* lib) const;
    // Targets reached outside call(), since the last call.
    std::vector<Reached> takeReached() { return take(); }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& root() const { return root_; }

private:
    std::string line(const char* label, int result);

    std::string root_;
    std::unique_ptr<android::AlgoProcessData> request_;
    std::vector<std::string> lines_;
    std::vector<LogLine> log_;
    LogCapture capture_;
};

// Runs the body in a forked child and returns its lines; a child that dies adds a failure.
std::vector<std::string> runIsolated(const Fixture& fixture, const std::function<void(Session&)>& body);

// One row of a family's table: fixture and body, the lines expected.
struct Row {
    const char* what;
    Fixture fixture;
    std::function<void(Session&)> body;
    std::vector<std::string> expected;
};

// Runs every row in its own process and compares its lines.
void runRows(const std::vector<Row>& rows);

// The key of the calling thread's process type ("process_type<tid>").
std::string processTypeKey();

// Sets the request's capture mode and camera id.
void setMode(Session& s, int capMode, int cameraId);

}  // namespace gluetest

// s.call("hdrRegister", android::hdrRegister)
#define GLUE_CALL(session, entry, ...) (session).call(#entry, android::entry, ##__VA_ARGS__)
#define GLUE_INFO(session, entry) (session).info(#entry, android::entry)
