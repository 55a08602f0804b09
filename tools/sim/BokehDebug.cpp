#include "BokehDebug.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <set>

#include "BokehParallel.h"
#include "DIZBufferAccess.h"
#include "DIZTimeCalculater.h"
#include "Scenario.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"

namespace sim {

namespace {

using namespace sj;

constexpr const char* kDumpFolder = "/data/vendor/camera_dump/bokehdump";

// Field of "debug" -> the system property it sets (values as integers).
struct DebugSwitch {
    const char* field;
    const char* property;
};
constexpr DebugSwitch kSwitches[] = {
    {"mode", "persist.camera.bokeh.debugcap"},
    {"calib_images", "tavro.camera.cali.dump_img"},
    {"draw_af", "persist.camera.bokeh.draw_af"},
    {"draw_face", "persist.camera.bokeh.draw_face"},
    {"hdr_select", "persist.camera.bokeh.hdr_select"},
    {"relight_type", "persist.camera.relight.type"},
};

std::atomic<int64_t> gClockNext{0};
std::atomic<int64_t> gClockStep{0};

int64_t scriptedClock() { return gClockNext.fetch_add(gClockStep.load()); }

void makeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0771);
}

bool plainName(const std::string& n) { return !n.empty() && n.find('/') == std::string::npos && n != "." && n != ".."; }

// Regular files of a folder, by name.
std::vector<std::string> filesOf(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            struct stat st {};
            if (plainName(e->d_name) && ::stat((dir + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void copyFile(const std::string& from, const std::string& to, const std::string& name) {
    std::ifstream src(from, std::ios::binary);
    if (!src) throw ScenarioError("bokeh.dump_folder: \"" + from + "\" cannot be read");
    std::ofstream dst(to, std::ios::binary);
    dst << src.rdbuf();
    if (!dst) throw ScenarioError("bokeh.dump_folder: \"" + name + "\" cannot be written");
}

}  // namespace

void parseBokehDebug(json_object* v, const std::string& w, const std::string& baseDir, Scenario* s) {
    BokehDebugSpec& d = s->bokehDebug;
    if (json_object* dbg = field(v, "debug")) {
        const std::string dw = sub(w, "debug");
        expectType(dbg, json_type_object, dw);
        std::set<std::string> keys;
        for (const DebugSwitch& k : kSwitches) keys.insert(k.field);
        checkKeys(dbg, keys, dw);
        for (const DebugSwitch& k : kSwitches)
            if (json_object* x = field(dbg, k.field))
                s->properties.emplace_back(k.property, std::to_string(getInt(x, sub(dw, k.field), -1, 1000000)));
        d.present = true;
    }
    if (json_object* f = field(v, "dump_folder")) {
        const std::string fw = sub(w, "dump_folder");
        if (json_object_get_type(f) == json_type_string) {
            d.folder = joinPath(baseDir, getNonEmptyString(f, fw));
        } else {
            expectType(f, json_type_array, fw);
            for (size_t i = 0; i < json_object_array_length(f); ++i) {
                const std::string iw = idx(fw, i);
                json_object* e = expectType(json_object_array_get_idx(f, i), json_type_object, iw);
                checkKeys(e, {"file", "name"}, iw);
                const std::string n = getNonEmptyString(requireField(e, "name", iw), sub(iw, "name"));
                if (!plainName(n)) fail(sub(iw, "name"), "must be a plain file name");
                d.files.emplace_back(joinPath(baseDir, getNonEmptyString(requireField(e, "file", iw), sub(iw, "file"))), n);
            }
        }
        d.present = true;
    }
    if (json_object* c = field(v, "clock")) {
        const std::string cw = sub(w, "clock");
        expectType(c, json_type_object, cw);
        checkKeys(c, {"start_ms", "step_ms"}, cw);
        d.clockStartMs = getInt(requireField(c, "start_ms", cw), sub(cw, "start_ms"), 0, INT64_C(1) << 52);
        if (json_object* x = field(c, "step_ms")) d.clockStepMs = getInt(x, sub(cw, "step_ms"), 0, 1000000);
        d.clock = d.present = true;
    }
}

void stageBokehDebug(const Scenario& s) {
    const BokehDebugSpec& d = s.bokehDebug;
    if (!s.bokeh.enabled || !d.present) return;
    const std::string to = s.deviceRoot + kDumpFolder;
    if (!d.folder.empty() || !d.files.empty()) makeFolders(to);
    if (!d.folder.empty()) {
        struct stat st {};
        if (::stat(d.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw ScenarioError("bokeh.dump_folder: \"" + d.folder + "\" is not a folder");
        for (const std::string& n : filesOf(d.folder)) copyFile(d.folder + "/" + n, to + "/" + n, n);
    }
    for (const auto& [from, name] : d.files) copyFile(from, to + "/" + name, name);
    if (d.clock) {
        gClockNext.store(d.clockStartMs);
        gClockStep.store(d.clockStepMs);
        android::setPresentTimeClock(&scriptedClock);
    }
}

void addBokehDebugReport(const Scenario& s, android::AlgoProcessData* r, json_object* bokeh) {
    if (!s.bokehDebug.present || bokeh == nullptr) return;
    json_object* dumps = json_object_new_array();
    const std::string dir = s.deviceRoot + kDumpFolder;
    for (const std::string& n : filesOf(dir)) {
        std::ifstream in(dir + "/" + n, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        json_object* o = json_object_new_object();
        json_object_object_add(o, "name", json_object_new_string(n.c_str()));
        json_object_object_add(o, "bytes", json_object_new_int64(int64_t(bytes.size())));
        json_object_object_add(o, "fnv1a", json_object_new_string(
                                               bokehFnv1a(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).c_str()));
        json_object_array_add(dumps, o);
    }
    json_object_object_add(bokeh, "dumps", dumps);
    void* buffer = r != nullptr ? r->dizInputBuff[0].imageBuffer : nullptr;
    if (buffer == nullptr || s.frames.empty()) return;
    const uint32_t w = uint32_t(s.frames[0].width), h = uint32_t(s.frames[0].height);
    std::vector<uint8_t> frame;
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
        if (row == nullptr) return;
        frame.insert(frame.end(), row, row + w);
    }
    for (uint32_t y = 0; y < h / 2; ++y) {
        const uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
        if (row == nullptr) return;
        frame.insert(frame.end(), row, row + w);
    }
    json_object_object_add(bokeh, "output_fnv1a", json_object_new_string(bokehFnv1a(frame.data(), frame.size()).c_str()));
}

}  // namespace sim
