// A warm decision-tree preview decision on a generated configuration, for repeated frames (the
// benchmark and the allocation harness): rear normal with eleven algorithms, a frame in the
// middle of a chain (HDR detected, scope 40, ISO 800), the watermark parameter on the frame's
// holder, 12 GB of memory. The rig counts the string copies the host's records force on the
// heap: holder keys longer than std::string's inline buffer (the holder takes keys by value),
// result parameters whose key or value is longer, and longer algorithm names in the result's
// lists (the host hands each name by value). No test framework.
#pragma once

#include <system/camera_metadata.h>

#include <string>
#include <vector>

#include "DIZParamsHolder.h"
#include "TreeRig.h"

// The computed variables a project code's class registers, in registration order ("Tree": none).
std::vector<std::string> projectVariables(const std::string& project);
// The generated configuration of that many nodes, written under dir, asking for the project's
// variables.
std::string writeTreeConfig(const std::string& dir, int nodes, const std::string& project = "Tree");

// A holder counting the key copies its callers make: get<T> copies a key twice (its parameter,
// then getValue's), every other operation once.
class CountingHolder : public android::DIZParamsHolder {
public:
    long copies = 0;
    std::string getValue(std::string key) const override;
    void setValue(std::string key, std::string value) override;
    bool hasValue(std::string key) const override;
    void removeValue(std::string key) override;

private:
    void count(const std::string& key, long n) const;
};

// The lines every frame of a project asking for its sensor mode logs at error level, whatever
// the frame holds (null-terminated, for ErrorLineCount).
extern const char* const kSensorModeLines[];

struct TreeFrameRig {
    // The decision of the project code ("Tree": the base class itself); a project's frames carry
    // what a host sends with a preview frame (master pipeline, zoom state and ratio, lux).
    TreeFrameRig(const std::string& dir, int nodes, const char* project = "Tree");
    ~TreeFrameRig();
    TreeFrameRig(const TreeFrameRig&) = delete;
    TreeFrameRig& operator=(const TreeFrameRig&) = delete;

    // One frame, with the result's parameters cleared first as the host takes them.
    void run();
    // Heap copies the records forced since the last reset.
    long forcedCopies() const { return holder.copies + resultCopies; }
    void resetCounts() { holder.copies = resultCopies = 0; }

    TreeRig rig;
    camera_metadata* meta;
    CountingHolder holder;
    long resultCopies = 0;
};
