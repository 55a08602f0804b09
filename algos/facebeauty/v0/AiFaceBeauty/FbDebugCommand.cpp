/*
 * Turns a text file of positional numbers into an FbCommand record and a process-wide debug level.
 * faceBeauty_debug resets the record, lets readSection collect the numbers into an array, and
 * after closing the file spreads them over the fields through kFields and two loops for the
 * simulated levels. The position of a value decides where it goes; the name lines are read just
 * for the log.
 */
#include "FbDebugCommand.h"

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "faceinfo/FaceShared.h"

namespace facebeauty {

namespace {

int32_t gDebugLevel = 2;

// Which file value fills each field (the simulated levels follow below).
struct FieldSource {
    // A pointer to member lets one loop assign every listed field: {&FbCommand::mode, 1} makes
    // c->mode = v[1].
    int32_t FbCommand::*field;
    int value;
};
constexpr FieldSource kFields[] = {
    {&FbCommand::mode, 1},          {&FbCommand::arcDumpLevel, 2},      {&FbCommand::aiDumpLevel, 3},
    {&FbCommand::drawmarks, 10},    {&FbCommand::valueA, 9},            {&FbCommand::debugSwitch, 4},
    {&FbCommand::arcFbEnable, 5},   {&FbCommand::aiDIZFbEnable, 6},     {&FbCommand::vdDIZFbEnable, 7},
    {&FbCommand::simulate, 11},     {&FbCommand::valueB, 8},            {&FbCommand::offlineWidth, 12},
    {&FbCommand::offlineHeight, 13}, {&FbCommand::fbparamFileExisted, 14}, {&FbCommand::countryRegion, 15},
    {&FbCommand::raceType, 17},     {&FbCommand::human_type, 16},
};

// Reads the section after the header line into values; false without the header.
bool readSection(FILE* file, int32_t values[kDebugValues]) {
    char line[300];
    bool header = false;
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        if (std::strncmp(line, "FbParams:", 9) == 0) {
            DIZ_LOGD(ALGO_FACEBEAUTY, "param type:%s \n", line);
            header = true;
            break;
        }
    }
    if (!header) return false;
    // An incomplete pair ends the loop, yet the section still counts as found; the values not
    // reached keep the caller's zeros.
    for (int k = 0; k < kDebugValues; ++k) {
        char name[300];
        char value[300];
        if (std::fgets(name, sizeof(name), file) == nullptr || std::fgets(value, sizeof(value), file) == nullptr) break;
        unsigned int v = 0;
        if (std::sscanf(value, "%u", &v) == 1) values[k] = static_cast<int32_t>(v);
        DIZ_LOGD(ALGO_FACEBEAUTY, "%s: %d \n", name, values[k]);
    }
    return true;
}

}  // namespace

int32_t debugLevel() { return gDebugLevel; }
void setDebugLevel(int32_t level) { gDebugLevel = level; }

void resetCommand(FbCommand* c) {
    // Clears the whole record bytewise, so it has to come before the switches and the time are
    // set.
    std::memset(c, 0, sizeof(*c));
    c->debugSwitch = c->arcFbEnable = c->aiDIZFbEnable = c->vdDIZFbEnable = 1;
    c->dump_time = faceinfo::monotonicUs();
}

}  // namespace facebeauty

namespace android {

int faceBeauty_debug(FbCommand* c) {
    if (c == nullptr) return -13;
    // Done before the file is opened, so a caller who gets -13 for a missing file still holds a
    // fully reset record.
    facebeauty::resetCommand(c);
    DIZ_LOGD(ALGO_FACEBEAUTY, "before open file: drawmarks: %d, fbparamFileExisted: %d,countryRegion: %d, dump_time: %lld",
             c->drawmarks, c->fbparamFileExisted, c->countryRegion, static_cast<long long>(c->dump_time));
    FILE* file = dizfs::fopen(facebeauty::kDebugFile, "r");
    if (file == nullptr) {
        DIZ_LOGD(ALGO_FACEBEAUTY, "fb simulation file is not exited, not do simulation!!!");
        return -13;
    }
    int32_t v[facebeauty::kDebugValues] = {};
    const bool header = facebeauty::readSection(file, v);
    std::fclose(file);
    // A file without the face-beauty section (one holding only face information's) keeps the
    // stages on and the debug level as it is.
    if (header) {
        // Overwrites the switches set by the reset too: a section that ends after three pairs
        // gives arcFbEnable = v[5] = 0, not 1.
        for (const auto& f : facebeauty::kFields) c->*f.field = v[f.value];
        for (int i = 0; i < 10; ++i) c->simulatedLevel[i] = v[18 + i];
        // Entry 10 is skipped and stays 0. The loop above uses v[18] to v[27]; this one runs from
        // v[28] for entry 11 to v[39], the last value, for entry 22.
        for (int i = 11; i < 23; ++i) c->simulatedLevel[i] = v[28 + i - 11];
        facebeauty::setDebugLevel(v[0]);
    } else {
        DIZ_LOGE(ALGO_FACEBEAUTY, "%s has no FbParams: section, not applied", facebeauty::kDebugFile);
    }
    c->dump_time = faceinfo::monotonicUs();
    DIZ_LOGD(ALGO_FACEBEAUTY,
             "drawmarks: %d, fbparamFileExisted: %d,countryRegion: %d, human_type:%d, raceType:%d, dump_time: %lld",
             c->drawmarks, c->fbparamFileExisted, c->countryRegion, c->human_type, c->raceType,
             static_cast<long long>(c->dump_time));
    return 0;
}

}  // namespace android
