// The node road's test fixture: quorvel-sim on a device root of the test's own (the staged
// stand-ins linked in, some taken away or replaced by a variant build, the run's own control and
// journal files).
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "sim_harness.h"

namespace simtest {

class NodeSim : public Sim {
protected:
    void SetUp() override {
        Sim::SetUp();
        root_ = dir_ / "root";
        for (const char* d : {"odm/lib64", "standin", "data/vendor/camera_dump", "mnt/vendor/persist/camera"})
            fs::create_directories(root_ / d);
        for (const auto& e : fs::directory_iterator(fs::path(QUORVEL_DEVICE_DIR) / "odm/lib64"))
            fs::create_symlink(e.path(), root_ / "odm/lib64" / e.path().filename());
        fs::create_directory_symlink(fs::path(QUORVEL_DEVICE_DIR) / "odm/etc", root_ / "odm/etc");
    }
    void removeLibrary(const std::string& file) { fs::remove(root_ / "odm/lib64" / file); }
    void useVariant(const std::string& variant, const std::string& file) {
        removeLibrary(file);
        fs::create_symlink(fs::path(QUORVEL_BINARY_DIR) / "standin-variants" / variant / "odm/lib64" / file,
                           root_ / "odm/lib64" / file);
    }
    // Runs a scenario of the given top-level fields (device root added) and its node road.
    RunResult runRoad(const std::string& fields, const std::string& road) {
        writeText(dir_ / "road.json", "{\"name\": \"road\", \"device_root\": \"root\", \"steps\": [], " + fields +
                                          (fields.empty() ? "" : ", ") +
                                          "\"frames\": [{\"generate\": {\"format\": \"NV21\", \"width\": 64, "
                                          "\"height\": 48}}], \"node_road\": " + road + "}");
        return run({(dir_ / "road.json").string(), "--out", (dir_ / "out").string()});
    }
    Json roadReport() {
        Json rep = report(dir_ / "out");
        json_object* road = rep ? get(rep.get(), "node_road") : nullptr;
        return Json(road != nullptr ? json_object_get(road) : nullptr);
    }
    // Frame i of stream s: the node's record (first node) and its result keys.
    static json_object* frameOf(json_object* road, size_t s, size_t i) {
        return at(get(at(get(road, "streams"), s), "frames"), i);
    }
    static std::string key(json_object* frame, const char* name) {
        json_object* v = get(get(frame, "keys"), name);
        return v != nullptr ? json_object_get_string(v) : "(absent)";
    }
    static std::string fate(json_object* frame, size_t node = 0) { return str(at(get(frame, "nodes"), node), "fate"); }
    // The calls of a stand-in's journal, without their sequence numbers and arguments.
    std::map<std::string, int> calls(const std::string& lib) {
        std::map<std::string, int> out;
        std::istringstream in(readText(root_ / "standin/journal" / (lib + ".log")));
        std::string line;
        while (std::getline(in, line)) {
            const size_t start = line.find(' ') + 1;
            ++out[line.substr(start, line.find_first_of("( ", start) - start)];
        }
        return out;
    }
    fs::path root_;
};

}  // namespace simtest
