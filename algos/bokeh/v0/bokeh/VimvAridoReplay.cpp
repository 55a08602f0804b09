#include "bokeh/v0/bokeh/VimvAridoReplay.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

namespace android {

namespace bokehreplay {

namespace {

struct Folder {
    DIR* dir = nullptr;
    explicit Folder(const std::string& path) : dir(dizfs::opendir(path.c_str())) {}
    ~Folder() {
        if (dir != nullptr) closedir(dir);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

char* nameAt(uint8_t* entry, size_t role) { return reinterpret_cast<char*>(entry + 4 + role * kBokehReplayName); }

void copyName(char* to, const char* from) { std::snprintf(to, kBokehReplayName, "%s", from); }

void logRole(const Role& role, const char* name, int32_t group) {
    char line[2 * kBokehReplayName];
    std::snprintf(line, sizeof(line), role.log, name, group);
    DIZ_LOGI(ALGO_BOKEH, "%s", line);
}

}  // namespace

int scanBundles(uint8_t* entries, size_t entrySize, size_t roleCount, const Role* roles, uint32_t required,
                bool secondPassSkipsDots) {
    const std::string folder = DIZDump::getDumpPath() + "bokehdump/";
    int count = 0;
    {
        Folder f(folder);
        if (f.dir == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "error opendir %s!!\n", folder.c_str());
            return -1;
        }
        DIZ_LOGI(ALGO_BOKEH, "open path:%s successful\n", folder.c_str());
        while (count < kBokehReplayBundles) {
            const dirent* e = readdir(f.dir);
            if (e == nullptr) break;
            if (e->d_name[0] == '.' || std::strstr(e->d_name, roles[0].text) == nullptr) continue;
            uint8_t* entry = entries + static_cast<size_t>(count) * entrySize;
            copyName(nameAt(entry, 0), e->d_name);
            const int32_t group = std::atoi(e->d_name);
            std::memcpy(entry, &group, sizeof(group));
            logRole(roles[0], e->d_name, group);
            ++count;
        }
    }
    for (int i = 0; i < count; ++i) {
        uint8_t* entry = entries + static_cast<size_t>(i) * entrySize;
        int32_t group = 0;
        std::memcpy(&group, entry, sizeof(group));
        Folder f(folder);
        if (f.dir == nullptr) break;
        uint32_t found = 1;  // the anchor
        while (const dirent* e = readdir(f.dir)) {
            if (secondPassSkipsDots && e->d_name[0] == '.') continue;
            if (std::atoi(e->d_name) != group) continue;
            for (size_t r = 1; r < roleCount; ++r) {
                if (std::strstr(e->d_name, roles[r].text) == nullptr) continue;
                copyName(nameAt(entry, r), e->d_name);
                logRole(roles[r], e->d_name, group);
                found |= 1u << r;
            }
            if ((found & required) == required) {
                entry[4 + roleCount * kBokehReplayName] = 1;  // the complete flag after the names
                found = 1;
            }
        }
    }
    return count;
}

void restoreParams(const BokehInputParams& record, BokehParam* param) {
    const calibData_t live = param->calibCopy;
    std::memcpy(&param->refocusParam, record.param, kBokehParamBlockUsed);
    param->calibCopy = live;
}

}  // namespace bokehreplay

int simulateReadAllYuvFile(BokehYuvFile* table, bool needDenoise) {
    if (table == nullptr) return -1;
    static constexpr bokehreplay::Role kRoles[] = {
        {"_master.yuv", "master_yuv_name:%s, groupid:%d"},
        {"_slave.yuv", "slave_yuv_name:%s, groupid:%d"},
        {"_params.bin", "params_name:%s, groupid:%d"},
        {"_after_denoise.yuv", "denoise_yuv_name:%s, groupid:%d"},
    };
    const uint32_t required = (1u << kBundleSlave) | (1u << kBundleParams) | (needDenoise ? 1u << kBundleAfterDenoise : 0u);
    const int count = bokehreplay::scanBundles(reinterpret_cast<uint8_t*>(table->entries), sizeof(BokehBundleInfo), 4,
                                               kRoles, required | 1u, true);
    if (count < 0) return -1;
    table->count = count;
    for (int i = 0; i < count; ++i) {
        const BokehBundleInfo& b = table->entries[i];
        DIZ_LOGI(ALGO_BOKEH,
                 "searched result: bundle_num:%d  i:%d group_id:%d isVaild:%d master_name:%s,slave_name:%s "
                 "denoise_yuv_name:%s params_name:%s",
                 count, i, b.group, b.complete, b.names[kBundleMaster], b.names[kBundleSlave],
                 b.names[kBundleAfterDenoise], b.names[kBundleParams]);
    }
    return 0;
}

int simulateReadParamsFromFile(Vbokeh* context, const char* path, BokehInputParams* params) {
    if (context == nullptr || path == nullptr || params == nullptr) return -1;
    FILE* file = dizfs::fopen(path, "rb");
    if (file == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "read params from file:%s open failed!", path);
        return -1;
    }
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (length != kBokehParamsFileBytes) {
        DIZ_LOGE(ALGO_BOKEH, "not expected parameters bin,file_length:%d sizeof(BokehInputParams):%zu",
                 static_cast<int>(length), sizeof(BokehInputParams));
        std::fclose(file);
        return -2;
    }
    const size_t got = std::fread(params, 1, sizeof(*params), file);
    DIZ_LOGI(ALGO_BOKEH, "read params from file:%s  readed lenth:%d", path, static_cast<int>(got));
    calibData_t calib{};
    calib.data = static_cast<uint8_t*>(
        DIZMemTrace::Native::malloc(kBokehCalibFileBytes, dizBaseName(__FILE__), __LINE__));
    if (calib.data == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc failed!!");
        std::fclose(file);
        return -3;
    }
    calib.size = static_cast<uint32_t>(std::fread(calib.data, 1, kBokehCalibFileBytes, file));
    std::fclose(file);
    DIZ_LOGI(ALGO_BOKEH, "read calibration data from file:%s  readed lenth:%d", path, static_cast<int>(calib.size));
    printCalibdata(&calib, "reset");
    int rc = 1;
    if (context->libHandle != nullptr && context->algoHandle != nullptr &&
        context->bokehFuncs.bokehSetCalibData != nullptr) {
        rc = context->bokehFuncs.bokehSetCalibData(context->algoHandle, &calib);
        if (rc == 0) {
            DIZ_LOGI(ALGO_BOKEH, "set calibration data success");
        } else {
            DIZ_LOGE(ALGO_BOKEH, "reset calibdata failed");
        }
    } else {
        DIZ_LOGE(ALGO_BOKEH, "bokeh algo doesn't work");
    }
    freeCalibdata(&calib);
    return rc;
}

}  // namespace android
