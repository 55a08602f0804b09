/*
 * Joins the error codes journalled by DIZErrorCode with the files of the dump folder into one JSON
 * object. Both sources are read afresh at each call, so a report taken before the failing run has
 * ended lacks whatever is recorded later.
 */
#include "ErrorRecords.h"

#include <json-c/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "DIZErrorCode.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecordFolder = "/data/vendor/camera_dump/algoerror";

// A missing or unreadable folder sets ec and gives an empty list rather than an exception. The
// sort is needed because directory iteration has no fixed order.
std::vector<fs::path> filesOf(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

json_object* errorRecordsReport(const std::string& deviceRoot) {
    const std::vector<std::string> codes = DIZErrorCode::journal();
    const std::vector<fs::path> files = filesOf(fs::path(deviceRoot + kRecordFolder));
    if (codes.empty() && files.empty()) return nullptr;
    json_object* o = json_object_new_object();
    json_object* list = json_object_new_array();
    for (const std::string& c : codes) json_object_array_add(list, json_object_new_string(c.c_str()));
    json_object_object_add(o, "codes", list);
    json_object* records = json_object_new_array();
    json_object* images = json_object_new_array();
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        // Only .txt files have their contents read in; a file with another extension is listed by
        // name, which keeps image bytes out of the report.
        if (f.extension() != ".txt") {
            json_object_array_add(images, json_object_new_string(name.c_str()));
            continue;
        }
        std::ifstream in(f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        json_object* r = json_object_new_object();
        json_object_object_add(r, "file", json_object_new_string(name.c_str()));
        json_object_object_add(r, "text", json_object_new_string(text.str().c_str()));
        json_object_array_add(records, r);
    }
    json_object_object_add(o, "records", records);
    json_object_object_add(o, "images", images);
    return o;
}

}  // namespace sim
