// The scene detection node's debug output: the readable result text, the library result log,
// the per-frame parameter file and the overlay list.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "APSASDNode.h"
#include "DIZAlgoVisual.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeUtils.h"
#include "DIZParamsHolder.h"

namespace android {

namespace {

// Turns scene results into debug output: text with matching log lines, a parameter file for a
// frame, and a list for the on-screen overlay. printASDInfo works on the node's copied result and
// hands up to two classes to printAiClass, which looks up this table by class number.
// printAIDetecetResult works on the library's own structure before it is copied, so it has to
// check the pointers itself. dumpParams and aiScenesVisualDebug read node members and frame
// parameters that earlier steps have filled. Nothing here changes the scene decision.
constexpr const char* kSceneNames[] = {
    "Normal", "Beach",  "Bluesky", "Cat",      "Text",      "Dog",      "Firework",       "Gourmet",
    "Grass",  "Indoor", "Infant",  "Landscape", "Night",    "Snow",     "Spotlight",      "Sunset",
    "Portrait", "Multi_portrait", "Macro", "Backlight", "Purecolor", "Moire", "Flower", "Plant",
};

// The two spellings serve different outputs: appended starts with a space because it is joined
// directly to earlier text, while logged stands alone on its line.
struct PureColorName {
    const char* appended;
    const char* logged;
};
// The index is the library's pureColor value, so the order must not change. The entries combine
// like bits, with yellow 1, green 2 and blue 4: value 5 is yellow and blue, value 7 is all three.
constexpr PureColorName kPureColors[] = {
    {" P_C_NONE", "PURE_COLOR_NONE"},
    {" P_C_YELLOW", "PURE_COLOR_YELLOW"},
    {" P_C_GREEN", "PURE_COLOR_GREEN"},
    {" P_C_YELLOW_GREEN", "PURE_COLOR_YELLOW_GREEN"},
    {" P_C_BLUE", "PURE_COLOR_BLUE"},
    {" P_C_YELLOW_BLUE", "PURE_COLOR_YELLOW_BLUE"},
    {" P_C_GREEN_BLUE", "PURE_COLOR_GREEN_BLUE"},
    {" P_C_YELLOW_GREEN_BLUE", "PURE_COLOR_YELLOW_GREEN_BLUE"},
};

// Detection label and its log text.
const char* detectionName(int cls) {
    // The numbers agree with kSceneNames for the labels listed here. A label such as 17, which
    // that table does name, is printed as Else for a detection.
    switch (cls) {
        case 0: return "Normal";
        case 3: return "Cat";
        case 4: return "Text";
        case 5: return "Dog";
        case 7: return "Gourmet";
        case 16: return "Portrait";
        default: return "Else";
    }
}

}  // namespace

// Appends to the text and does not clear it, so the caller controls the layout. With a null text
// nothing is logged either.
void APSASDNode::printAiClass(ClassOutput_t out, std::string* text) {
    if (text == nullptr) return;
    DIZ_LOGI(ALGO_ASD, "clsout.cls: %d", out.cls);
    // The table has 24 entries, so 23 is the last valid index. Larger labels used by the filters,
    // such as 29, 30 or 100, take the Else branch.
    if (out.cls >= 0 && out.cls <= 23) {
        *text += std::string(" ") + kSceneNames[out.cls] + ", score: ";
        DIZ_LOGD(ALGO_ASD, "%s, score: %f", kSceneNames[out.cls], out.precision);
    } else {
        *text += " Else, score: ";
        DIZ_LOGD(ALGO_ASD, "Else, score: %f", out.precision);
    }
    *text += std::to_string(out.precision);
}

// Returns 0 in each case, including null arguments, so the return value cannot tell whether
// anything was written. The text is extended, and it starts with a line break so that it can
// follow other text.
int APSASDNode::printASDInfo(asd_result_data_t* result, std::string* text) {
    if (result == nullptr || text == nullptr) return 0;
    const ai_scene_result_t& r = result->curr_scnRes;
    if (r.microspur != 0) {
        *text += "\nMacro";
        DIZ_LOGD(ALGO_ASD, "Macro scene");
    } else {
        *text += "\nnon Macro";
        DIZ_LOGD(ALGO_ASD, "non Macro scene");
    }
    if (r.moire != 0) {
        *text += " & Moire scene";
        DIZ_LOGD(ALGO_ASD, "Moire scene");
    } else {
        *text += " & non Moire scene";
        DIZ_LOGD(ALGO_ASD, "non Moire scene");
    }
    DIZ_LOGD(ALGO_ASD, "hdr_scope: %d", result->hdrScope);
    // Checked against the eight entries of kPureColors before indexing; a negative value or 8 and
    // above gives the unknown text.
    if (r.pureColor >= 0 && r.pureColor < 8) {
        *text += kPureColors[r.pureColor].appended;
        DIZ_LOGD(ALGO_ASD, "%s", kPureColors[r.pureColor].logged);
    } else {
        *text += " P_C_Unknown";
        DIZ_LOGD(ALGO_ASD, "ERROR!!!PURE_COLOR");
    }
    *text += " focusDistance: " + std::to_string(m_focusDistance);
    DIZ_LOGD(ALGO_ASD, "focusDistance: %f", m_focusDistance);
    *text += " prev orient: " + std::to_string(asdParam->orientation);
    DIZ_LOGD(ALGO_ASD, "preview orientation: %d", asdParam->orientation);
    *text += " exp: " + std::to_string(m_exposureTimeNs / 1000000);
    *text += " iso: " + std::to_string(asdParam->iso_value);
    // The log gives the exposure time in nanoseconds, while the text above divides it by 1000000
    // and so shows milliseconds.
    DIZ_LOGD(ALGO_ASD, "exptime: %lld, iso value: %d", static_cast<long long>(m_exposureTimeNs), asdParam->iso_value);
    DIZ_LOGI(ALGO_ASD, "clsNum: %d, detNum: %d", r.clsNum, r.detNum);
    // clsNum may be larger than the two entries that were copied, so the second test keeps the
    // index inside them: a count of 5 prints entries 0 and 1. The number printed after the label
    // is the index, not the count.
    for (int i = 0; i < r.clsNum && i < 2; ++i) {
        *text += "\nclsNum: " + std::to_string(i);
        printAiClass(r.clsOut[i], text);
        *text += " ";
    }
    // copySceneResult already limits detNum to 10; the second test keeps the loop within ten
    // entries for a result filled in another way.
    for (int i = 0; i < r.detNum && i < 10; ++i) {
        // Coordinates are stored as ymin, xmin, ymax, xmax, but the text prints x before y. Stored
        // values 0.1, 0.2, 0.5, 0.6 appear as (0.2, 0.1, 0.6, 0.5), while the log line keeps the
        // stored order.
        const DetectOutput_t& d = r.detOut[i];
        const char* name = detectionName(d.cls);
        *text += "\ndetNum: " + std::to_string(i) + "cls " + name + ", score: " + std::to_string(d.score) +
                 " (x, y, xMax, yMax): (" + std::to_string(d.coordinate[1]) + ", " + std::to_string(d.coordinate[0]) +
                 ", " + std::to_string(d.coordinate[3]) + ", " + std::to_string(d.coordinate[2]) +
                 ") area: " + std::to_string(d.area);
        DIZ_LOGD(ALGO_ASD, "%s, score %f, ymin %f, xmin %f, ymax %f, xmax %f, area: %f", name, d.score, d.coordinate[0],
                 d.coordinate[1], d.coordinate[2], d.coordinate[3], d.area);
    }
    return 0;
}

// Takes the structure by value, but its pointers still lead to the library's memory, so it must
// run while that result is valid. Only the first class and the first detection are printed; the
// counts tell how many there are.
void APSASDNode::printAIDetecetResult(SceneResult_t result) {
    if (result.scnCls == nullptr || result.scnDet == nullptr) return;
    const ClassOutput_t* c = result.scnCls->clsOut;
    const DetectOutput_t* d = result.scnDet->detOut;
    DIZ_LOGD(ALGO_ASD, "scnCls: %p, scnDet: %p, clsOut: %p, detOut: %p, ", static_cast<void*>(result.scnCls),
             static_cast<void*>(result.scnDet), static_cast<const void*>(c), static_cast<const void*>(d));
    if (c != nullptr) {
        DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnCls->clsOut->csl : %d", c->cls);
        DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnCls->clsOut->precision : %f", c->precision);
    }
    // The counts and flags lie outside the two lists, so they are printed even when a list pointer
    // is null.
    DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnCls->scnNum : %d", result.scnCls->scnNum);
    if (d != nullptr) {
        DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnDet->detOut->score : %f", d->score);
        DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnDet->detOut->cls : %d", d->cls);
        DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnDet->detOut->coordinate[0]:ymin : %f",
                 d->coordinate[0]);
        DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnDet->detOut->coordinate[1]:xmin : %f",
                 d->coordinate[1]);
        DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnDet->detOut->coordinate[2]:ymax : %f",
                 d->coordinate[2]);
        DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnDet->detOut->coordinate[3]:xmax : %f",
                 d->coordinate[3]);
    }
    DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnDet->scnNum : %d", result.scnDet->scnNum);
    DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.scnDet->portraitNum : %d", result.scnDet->portraitNum);
    DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.pureColor : %d", result.pureColor);
    DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.microspur : %d", result.microspur);
    DIZ_LOGD(ALGO_ASD, "print the reault of aisene_execute, scnRet.moire : %d", result.moire);
}

// The per-frame parameter file in the camera application's parameter folder. Created 0640, not
// world-writable; truncated when it exists, so a shorter rewrite keeps no old tail.
void APSASDNode::dumpParams(AlgoPreviewProcessData* frame) {
    // Room for 15 characters and the end mark, a limit that getTimeFormat has to keep.
    char stamp[16] = {};
    getTimeFormat(stamp);
    const std::string folder = "/sdcard/Android/data/com.ruvi.camera/files/params";
    // Opening with O_CREAT makes the file but not a missing folder, so the folder has to come
    // first.
    DIZDump::createDumpDirectory(folder);
    char path[512];
    // The frame number tells apart frames that share a time stamp: frame 42 ends in _idx_42.txt. A
    // path longer than 511 characters would be cut, not overrun the buffer.
    snprintf(path, sizeof(path), "%s/IMG%s_idx_%d%s", folder.c_str(), stamp, frame->frameNumber, ".txt");
    // The mode given here is reduced by the process umask and ignored for a file that already
    // exists, which is why the mode is set again on the open descriptor. O_CLOEXEC keeps the
    // descriptor out of programs started with exec.
    const int fd = dizfs::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0640);
    FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (file == nullptr) {
        // When fdopen fails the descriptor still belongs to this method, so it is closed here.
        // After success the stream owns it.
        if (fd >= 0) close(fd);
        DIZ_LOGE(ALGO_ASD, "open saved param file failed");
        return;
    }
    (void)fchmod(fd, 0640);
    const ASDProcessUtilData& w = *m_pASDProcessUtilData;
    fprintf(file, "Idx: %d\n", frame->frameNumber);
    fprintf(file, "hdrscope: %d\n", m_pASDResult->hdrScope);
    fprintf(file, "shake: %d\n", w.shake);
    fprintf(file, "moving_object: %d\n", w.moving_objects);
    fprintf(file, "iso: %d\n", asdParam->iso_value);
    fprintf(file, "luxIndex: %f\n", asdParam->luxIndex);
    fprintf(file, "drcGain: %f\n", asdParam->drc_gain);
    fprintf(file, "faceNum: %d\n", asdParam->face_num);
    // Writes out the buffered text and closes the descriptor as well, so fd must not be closed
    // again.
    fclose(file);
}

// Needs all three switches: the global property flag, the show property and the new library
// interface. It reads class names and the text proportion that setAISceneData appends to the same
// frame, so it has to run after that method to show them.
void APSASDNode::aiScenesVisualDebug(AlgoPreviewProcessData* frame) {
    if (!g_PropEnableFlag || nodeDebugProperty("cam.diz.asd.show.allscene") == 0 || !m_isASDNewInterface) return;
    std::vector<params_key_value_t> list;
    params_key_value_t scenes;
    scenes.key = "aiScenes";
    scenes.value = DIZParamsHolder::get(frame->params176, "ASD_result_cls_names");
    list.push_back(scenes);
    params_key_value_t text;
    text.key = "textProportion";
    // The fallback 0.0 is shown when the frame carries no proportion.
    text.value = std::to_string(DIZParamsHolder::get<double>(frame->params176, "ASD_scene_text_seg_proportion", 0.0));
    list.push_back(text);
    const std::string sub = DIZParamsHolder::get(frame->params176, "ASD_result_cls_name_sub");
    // The sub-view entry is left out when there is no name, so the overlay gets two entries
    // instead of three.
    if (!sub.empty()) {
        params_key_value_t subScene;
        subScene.key = "SubAIScene";
        subScene.value = sub;
        list.push_back(subScene);
    }
    DIZAlgoVisual::fillExtensionVector(list);
}

}  // namespace android
