#include "VimoAlgoTestManager.h"

#include <json.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <vector>

#include "CamTestUnit.h"
#include "DIZFileSystem.h"
#include "glue/DIZGlueObjects.h"
#include "DIZInterfaceLog.h"
#include "FileOperation.h"
#include "VimoSinglePortraiTest_V3.h"

namespace android {

namespace {

// Creates the result folder when it does not open as a folder.
void ensureFolder(const std::string& path) {
    struct stat st {};
    if (dizfs::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    if (dizfs::mkdir(path.c_str(), 0777) != 0) DIZ_LOGE(ALGO_CAMTEST, "create result path:%s", path.c_str());
}

std::string baseName(const std::string& path) {
    const size_t cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

int camAlgoTestProcess(VimoTestParam* param) {
    if (param == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "input test param failed");
        return -1;
    }
    if (!param->enable) {
        DIZ_LOGE(ALGO_CAMTEST, "test algo is not enable");
        return 0;
    }
    if (param->mAlgoBaseHandle == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "test algo is nullptr");
        return 0;
    }
    void* handle = initAlgoTest(param);
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "init algo test failed!");
        return -1;
    }
    processAlgoTest(handle, kAlgoTestRoot);
    uninitAlgoTest(handle);
    return 0;
}

void* initAlgoTest(VimoTestParam* param) {
    DIZ_LOGI(ALGO_CAMTEST, "init algo test Enter");
    if (param != nullptr && param->algoType == 48) {
        SinglePortraitBokehTest* test = glue::newTracked<SinglePortraitBokehTest>(dizBaseName(__FILE__), __LINE__);
        if (test != nullptr) {
            DIZ_LOGI(ALGO_CAMTEST, "single portrait handle:%p", static_cast<void*>(test));
            DIZ_LOGI(ALGO_CAMTEST, "mAlgoBaseHandle handle:%p", static_cast<void*>(param->mAlgoBaseHandle));
            test->mAlgoBaseHandle = param->mAlgoBaseHandle;
            DIZ_LOGI(ALGO_CAMTEST, "init algo test Exit");
            return static_cast<CamTestUnit*>(test);
        }
    } else if (param != nullptr && param->algoType == 15) {
        DIZ_LOGE(ALGO_CAMTEST, "Not support face beauty test!");
    }
    DIZ_LOGE(ALGO_CAMTEST, "algo test handle failed!");
    return nullptr;
}

int processAlgoTest(void* handle, std::string root) {
    DIZ_LOGI(ALGO_CAMTEST, "processCamAlgo Enter");
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "input handle failed");
        return -1;
    }
    CamTestUnit* test = static_cast<CamTestUnit*>(handle);
    const std::string sub = test->getDataSubDirTest();
    const std::string base = root + "/" + sub;
    const std::string configFolder = base + "/unitconfig";
    const std::string dataFolder = base + "/srcdata";
    const std::string resultFolder = base + "/result";
    ensureFolder(resultFolder);
    DIZ_LOGI(ALGO_CAMTEST, "base root path:%s, config root path:%s", base.c_str(), configFolder.c_str());
    std::vector<std::string> files;
    getFiles(configFolder, files);
    json_object* summary = json_object_new_object();
    json_object* module = summary != nullptr ? json_object_new_string(sub.c_str()) : nullptr;
    if (summary == nullptr || module == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "new Json Object failed");
        if (summary != nullptr) json_object_put(summary);
        return -1;
    }
    if (json_object_object_add(summary, "module", module) != 0) {
        json_object_put(module);
        json_object_put(summary);
        return -1;
    }
    if (files.empty()) {
        DIZ_LOGE(ALGO_CAMTEST, "unit config fileList size:%lu", static_cast<unsigned long>(files.size()));
        json_object_put(summary);
        return -1;
    }
    int passed = 0;
    int failed = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        DIZ_LOGI(ALGO_CAMTEST, "file list:%s", file.c_str());
        const std::string name = baseName(file);
        const int ret = test->processCamAlgoTest(dataFolder.c_str(), file.c_str(), resultFolder.c_str());
        DIZ_LOGI(ALGO_CAMTEST, "process unit:%d file:%s, ret:%d", static_cast<int>(i), name.c_str(), ret);
        if (ret != 0) {
            DIZ_LOGE(ALGO_CAMTEST, "processCamAlgo failed!");
            ++failed;
        } else {
            ++passed;
        }
        char key[512];
        std::snprintf(key, sizeof key, "testunit%d", static_cast<int>(i));
        json_object* unit = json_object_new_object();
        if (unit == nullptr) {
            DIZ_LOGE(ALGO_CAMTEST, "New Json object Failed");
            json_object_put(summary);
            return -1;
        }
        json_object_object_add(unit, "unitName", json_object_new_string(name.c_str()));
        json_object_object_add(unit, "unitRet", json_object_new_boolean(ret == 0));
        json_object_object_add(summary, key, unit);
    }
    DIZ_LOGI(ALGO_CAMTEST, "Writing Test Result");
    json_object_object_add(summary, "unitSum", json_object_new_double(passed + failed));
    json_object_object_add(summary, "unitSumSuccessed", json_object_new_double(passed));
    json_object_object_add(summary, "unitSumFailed", json_object_new_double(failed));
    dizfs::jsonToFile((base + "/result.json").c_str(), summary, JSON_C_TO_STRING_SPACED);
    json_object_put(summary);
    DIZ_LOGI(ALGO_CAMTEST, "processCamAlgo Exit");
    return 0;
}

int uninitAlgoTest(void* handle) {
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_CAMTEST, "input handle is nullptr");
        return -1;
    }
    CamTestUnit* test = static_cast<CamTestUnit*>(handle);
    glue::deleteTracked(test, dizBaseName(__FILE__), __LINE__);
    return 0;
}

}  // namespace android
