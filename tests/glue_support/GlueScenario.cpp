/*
 * Runs each scenario in a forked child and compares the text lines it sends back through a pipe
 * with the expected ones. Constructing a Session builds a scratch device root of symlinks, applies
 * the fixture and empties the call journal; each entry call then turns the journal's contents into
 * one line. Log text is gathered separately into a growing list that the query methods search.
 * Setup changes environment variables and process globals without restoring them, so it relies on
 * the child process ending.
 */
#include "GlueScenario.h"

#include <regex>

#include <dirent.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "dizandroid/PropertyTable.h"
#include "ProcessTempDir.h"
#include "standin_rt.h"

namespace gluetest {

namespace {

std::string staged(const std::string& file) { return std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64/" + file; }

// Creates every prefix that ends before a slash or at the full length: "/a/b" makes "/a", then
// "/a/b". Results are ignored, so existing directories are fine and a real failure shows only when
// the path is used.
void mkdirs(const std::string& dir) {
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0755);
}

void writeFile(const std::string& path, const std::string& text) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) mkdirs(path.substr(0, slash));
    std::ofstream(path, std::ios::binary) << text;
}

// The text of a library's log line after its "file: line  function()  " prefix.
std::string message(const std::string& text) {
    // The marker is four characters long, so "x.cpp: 12  f()  ready" gives "ready".
    const size_t at = text.find("()  ");
    return at == std::string::npos ? text : text.substr(at + 4);
}

}  // namespace

Session::Session(const Fixture& fixture) {
    root_ = testutil::scratchDir("glue-root");
    mkdirs(root_ + "/odm/lib64");
    mkdirs(root_ + "/standin");
    // The private root holds links, not copies, so removing or swapping a library touches only its
    // link and leaves the staged tree as it was.
    if (DIR* d = ::opendir((std::string(QUORVEL_DEVICE_DIR) + "/odm/lib64").c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') restoreLibrary(e->d_name);
        }
        closedir(d);
    }
    setenv("QUORVEL_DEVICE_ROOT", root_.c_str(), 1);
    dizfs::setDeviceRoot(root_);
    standin_rt_reset(root_.c_str());

    for (const std::string& file : fixture.absent) removeLibrary(file);
    for (const auto& [variant, file] : fixture.variants) {
        // symlink() does not replace an existing name, so the link made above has to go first. A
        // file listed both as absent and as a variant ends up as the variant.
        removeLibrary(file);
        const std::string src =
            std::string(QUORVEL_BINARY_DIR) + "/standin-variants/" + variant + "/odm/lib64/" + file;
        if (symlink(src.c_str(), (root_ + "/odm/lib64/" + file).c_str()) != 0) std::abort();
    }
    for (const auto& [lib, text] : fixture.versions)
        writeFile(root_ + "/standin/" + lib + ".json", "{\"version\": \"" + text + "\"}");
    // Controls share the path of the version files, so for a library named in both, the control
    // text overwrites the version.
    for (const auto& [lib, json] : fixture.controls) writeFile(root_ + "/standin/" + lib + ".json", json);
    for (const auto& [path, text] : fixture.files) {
        const std::string mapped = dizfs::devicePath(path);
        // Stops a path that the mapping left outside the private root from being written to the
        // host's own file system.
        if (mapped.compare(0, root_.size(), root_) != 0) {
            std::fprintf(stderr, "fixture file %s is not a device path\n", path.c_str());
            std::abort();
        }
        writeFile(mapped, text);
    }

    DIZJsonParser::clearJsonValues();
    for (const auto& [key, value] : fixture.json) setJson(key, value);
    dizandroid::clearProperties();
    for (const auto& [name, value] : fixture.properties) dizandroid::setProperty(name, value);
    g_PropEnableFlag = fixture.propEnable;
    // The child starts with a copy of the parent's memory, so earlier statuses have to be dropped
    // before the fixture's are set.
    clearStatuses();
    for (const auto& [name, status] : fixture.statuses) setStatus(name, status);

    // Every module at every level, so rules and probes can be checked by their lines.
    for (auto& group : g_dizInterfaceLogInfo.mask)
        for (uint64_t& level : group) level = kDizLogAllBits | kDizLogGroupB;
    g_dizInterfaceLogInfo.outputSwitch = 1;
    take();
}

Session::~Session() {
    request_.reset();
    // FTW_DEPTH visits contents before their directory, as remove() deletes only empty ones.
    // FTW_PHYS keeps the walk from following links into the staged libraries.
    nftw(root_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

// Built on first use and kept, so parameters and modes set for one call still hold for the next.
android::AlgoProcessData& Session::request() {
    if (!request_) {
        request_ = std::make_unique<android::AlgoProcessData>();
        request_->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(request_->pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
    }
    return *request_;
}

// Empties the journal while formatting: targets a and b with result 0 give "hdrInit: a b = 0", and
// no targets give "hdrInit: = 0".
std::string Session::line(const char* label, int result) {
    std::string text = std::string(label) + ":";
    for (const Reached& r : take()) text += " " + r.name;
    return text + " = " + std::to_string(result);
}

int Session::call(const char* label, int (*entry)(android::AlgoProcessData*), android::AlgoProcessData* arg) {
    // Drops targets reached since the last call so the line lists only this entry's. A body that
    // wants them must use takeReached() first.
    take();
    const int result = entry(arg);
    lines_.push_back(line(label, result));
    return result;
}

int Session::info(const char* label, int (*entry)(android::AlgoInfoData*)) {
    take();
    android::AlgoInfoData data;
    const int result = entry(&data);
    std::string text = line(label, result);
    // One non-zero field is enough to show both: 12 and 0 append " [12 ms, 0 MB]".
    if (data.processTimeEstimate != 0 || data.runTimeMemSize != 0)
        text += " [" + std::to_string(data.processTimeEstimate) + " ms, " + std::to_string(data.runTimeMemSize) +
                " MB]";
    lines_.push_back(text);
    return result;
}

int Session::ipu(const char* label, int (*entry)(std::shared_ptr<android::DIZParamsHolder>),
                 std::shared_ptr<android::DIZParamsHolder> holder) {
    take();
    const int result = entry(std::move(holder));
    lines_.push_back(line(label, result));
    return result;
}

void Session::removeLibrary(const std::string& file) const { ::remove((root_ + "/odm/lib64/" + file).c_str()); }

void Session::restoreLibrary(const std::string& file) const {
    // Works whether the name is missing, a staged link or a variant, because whatever is there is
    // removed before linking.
    const std::string at = root_ + "/odm/lib64/" + file;
    ::remove(at.c_str());
    if (symlink(staged(file).c_str(), at.c_str()) != 0) std::abort();
}

void Session::setJson(const std::string& key, const std::string& value) const {
    if (DIZJsonParser::setJsonValue(key, value) != 0) std::fprintf(stderr, "bad JSON value %s\n", value.c_str());
}

void Session::removeJson(const std::string& key) const { DIZJsonParser::removeJsonValue(key); }

size_t Session::logged(const std::string& text, int priority) {
    // Captured lines move into log_, which is never cleared, so counts cover the whole session
    // rather than the time since the last query.
    for (LogLine& l : capture_.take()) log_.push_back(std::move(l));
    size_t n = 0;
    for (const LogLine& l : log_) {
        if (message(l.text).find(text) != std::string::npos && (priority < 0 || l.priority == priority)) ++n;
    }
    return n;
}

size_t Session::loggedLine(const std::string& text, int priority) {
    for (LogLine& l : capture_.take()) log_.push_back(std::move(l));
    size_t n = 0;
    for (const LogLine& l : log_) {
        if (message(l.text) == text && (priority < 0 || l.priority == priority)) ++n;
    }
    return n;
}

size_t Session::loggedMatching(const std::string& pattern, int priority) {
    return messagesMatching(pattern, priority).size();
}

std::vector<std::string> Session::messagesMatching(const std::string& pattern, int priority) {
    for (LogLine& l : capture_.take()) log_.push_back(std::move(l));
    const std::regex re(pattern);
    std::vector<std::string> out;
    for (const LogLine& l : log_) {
        std::string m = message(l.text);
        // The whole message must match, so a pattern for a fragment needs ".*" around it.
        if (std::regex_match(m, re) && (priority < 0 || l.priority == priority)) out.push_back(std::move(m));
    }
    return out;
}

size_t Session::standinCalls(const char* lib, const char* symbol) const {
    // The parenthesis keeps "init" from also counting calls to "initEx".
    const std::string prefix = std::string(symbol) + "(";
    size_t n = 0;
    for (const std::string& line : standinJournal(lib)) {
        if (line.compare(0, prefix.size(), prefix) == 0) ++n;
    }
    return n;
}

std::vector<std::string> Session::standinJournal(const char* lib) const {
    std::vector<std::string> lines;
    char buf[512];
    for (size_t i = 0; standin_journal_line(lib, i, buf, sizeof(buf)) >= 0; ++i) lines.emplace_back(buf);
    return lines;
}

std::vector<std::string> runIsolated(const Fixture& fixture, const std::function<void(Session&)>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    // Output still buffered here would be copied into the child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    // The child inherits the test's failure state, so without this an earlier row's failure would
    // make it exit with 2.
    const bool failedBefore = ::testing::Test::HasFailure();
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        {
            // The inner scope destroys the session, and with it the scratch root, before _exit(),
            // which runs no destructors.
            Session session(fixture);
            body(session);
            for (const std::string& l : session.lines()) out += l + "\n";
        }
        for (size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(fds[1]);
        // A check that failed inside the body fails the row in the parent.
        _exit(::testing::Test::HasFailure() && !failedBefore ? 2 : 0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    // Reading comes before waitpid() because a child with more output than the pipe holds blocks
    // until it is drained. End of file arrives only once the parent's own write end is closed too.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof(buf))) > 0;) text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // Lines are sent after the body finishes, so a child that dies inside it returns none. Exit
    // status 2 means a check failed in the body.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "scenario child ended with status " << status
                      << (WIFSIGNALED(status) ? " (signal " + std::to_string(WTERMSIG(status)) + ")" : "");
    }
    return lines;
}

void runRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A mismatch does not stop the loop, so the remaining rows still run.
        EXPECT_EQ(runIsolated(row.fixture, row.body), row.expected);
    }
}

// Build this key inside the body: the forked child has its own thread id, so a key made in the
// parent names another thread.
std::string processTypeKey() { return "process_type" + std::to_string(gettid()); }

void setMode(Session& s, int capMode, int cameraId) {
    s.request().capMode = static_cast<android::DIZCapMode>(capMode);
    s.request().cameraId = cameraId;
}

}  // namespace gluetest
