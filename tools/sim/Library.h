// The product library as the host sees it: dlopen, exports by name, steps.
#pragma once

#include <string>

struct json_object;

namespace sim {

// The library stays loaded until exit, as in the service: host singletons may
// still refer to its objects when the process ends.
class Library {
public:
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // RTLD_NOW, as the service loads it. False with *error (dlerror) on failure.
    bool open(const std::string& path, std::string* error);
    // Null when the library lacks the export.
    void* symbol(const char* name) const;
    const std::string& path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::string path_;
};

// Runs one step (a name of knownSteps()) and returns its report entry:
// {"step", "status": "ok" | "missing", ...results}. *summary gets one line.
json_object* runStep(const Library& lib, const std::string& step, std::string* summary);

}  // namespace sim
