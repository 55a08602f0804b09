// Face restore, first generation: simulation image, debug dumps, face boxes, labels and the
// result file.
#include "facerestore/v1/FaceRestoreV1Debug.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "facerestore/common/FrDebugOverlay.h"
#include "facerestore/common/FrDumpBytes.h"
#include "facerestore/common/FrDumpText.h"
#include "facerestore/v1/FaceRestoreV1Config.h"

namespace android {
namespace facerestorev1 {

namespace {

// Takes a simulated name and ISO from a folder entry, and draws, dumps or writes out what a
// capture used and produced. simulationFromFolder alters the input record and returns the name
// that dumpCapture later puts into its file names. The two drawing functions write straight into
// the picture's planes, so their marks appear in a dump taken after them. resultText only builds a
// string, which writeResultFile passes on to froverlay::writeDumpText.
constexpr size_t kMaxSimulatedName = 256;
constexpr int kBoxThickness = 8;
constexpr int kBoxColour = 255 | (255 << 8);  // luma 255, chroma bytes 255 and 0

std::string formatTime() {
    char time[128] = {};
    getFormatTime(time, sizeof(time));
    return time;
}

}  // namespace

// Overwrites in.iso only when the chosen file name carries an ISO, so it must run after the
// capture's own ISO has been stored.
Simulation simulationFromFolder(FaceRestoreInputParam_t& in) {
    Simulation sim;
    DIR* dir = dizfs::opendir(kSimulationFolder);
    if (dir == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "open %s failed!", kSimulationFolder);
        return sim;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        // The name is copied because a later readdir may reuse the entry's storage.
        const std::string name = e->d_name;
        if (!name.empty() && name[0] != '.' && name.find(".yuv") != std::string::npos) names.push_back(name);
    }
    ::closedir(dir);
    if (names.empty()) return sim;
    // Of several candidates the first by name, where the folder's own order is the file system's.
    std::sort(names.begin(), names.end());
    const std::string& first = names.front();
    // A name of 256 characters still passes; a longer one leaves the simulation inactive.
    if (first.size() > kMaxSimulatedName) {
        DIZ_LOGE(ALGO_FACERESTORE, "The simulated image name exceeds the maximum character limit!!!");
        return sim;
    }
    const SimulationName parsed = parseSimulationName(first);
    // Set even when the name yields neither field; dumpCapture then falls back to a time-based
    // file name.
    sim.active = true;
    if (parsed.hasName) sim.name = parsed.name;
    if (parsed.hasIso) {
        in.iso = parsed.iso;
        DIZ_LOGI(ALGO_FACERESTORE, "simulation: iso:%d", parsed.iso);
    }
    return sim;
}

void dumpCapture(const Image& image, const FaceRestoreInputParam_t* in, const Simulation& sim, const char* stage) {
    const Image::Plane& y = image.planes[0];
    if (createDumpDirectory(kDebugFolder) != 0) DIZ_LOGE(ALGO_FACERESTORE, "create %s failed!", kDebugFolder);
    // Taken anew at each call, so the "in" and "out" dumps of one capture may carry different
    // times when no simulated name is set.
    const std::string time = formatTime();
    const bool named = sim.active && !sim.name.empty();
    // The raw bytes carry no layout, so the file name holds it: picture size first, then stride x
    // scanline, as in "_4000x3000_4096x3072_".
    const auto w = static_cast<unsigned>(image.imageWidth), h = static_cast<unsigned>(image.imageHeight);
    const auto s = static_cast<unsigned>(y.stride), sl = static_cast<unsigned>(y.scanline);
    char name[512];
    if (named)
        std::snprintf(name, sizeof(name), "%s%s_%ux%u_%ux%u_facerestore_%s.NV21", kDebugFolder, sim.name.c_str(), w, h,
                      s, sl, stage);
    else
        std::snprintf(name, sizeof(name), "%sIMG%s_%ux%u_%ux%u_facerestore_%s.NV21", kDebugFolder, time.c_str(), w, h,
                      s, sl, stage);
    // For a stride of 4096 in both planes and 3072 rows this is 12582912 luma bytes and 1536
    // chroma rows of 6291456 bytes.
    const std::vector<uint8_t> bytes = froverlay::pictureBytes(image, true);
    DIZDump::dumpImage(name, bytes.data(), bytes.size());
    if (in == nullptr) return;
    if (named)
        std::snprintf(name, sizeof(name), "%sPARAM_%s_FaceRestoreInputParam_facerestore_%s", kDebugFolder,
                      sim.name.c_str(), stage);
    else
        std::snprintf(name, sizeof(name), "%sPARAM%s_FaceRestoreInputParam_facerestore_%s", kDebugFolder, time.c_str(),
                      stage);
    // The record goes out as raw memory, so a reader needs the same struct layout.
    DIZDump::dumpImage(name, in, sizeof(*in));
}

void drawFaceBoxes(Image& image, const FaceRestoreInputParam_t& in) {
    const auto stride = static_cast<uint32_t>(image.planes[0].stride);
    const auto scanline = static_cast<uint32_t>(image.planes[0].scanline);
    // faceNum comes from the record and may exceed the array, hence the second bound.
    for (int i = 0; i < in.faceNum && i < kMaxFaces; ++i) {
        const FaceRestoreInputFace& f = in.faces[i];
        // Summed in 64 bits so that a left edge plus width beyond INT32_MAX cannot wrap round and
        // pass the check below.
        const int64_t l = f.left, t = f.top, r = int64_t{f.left} + f.width, b = int64_t{f.top} + f.height;
        // A right edge equal to the stride is accepted, as it is exclusive; left 4000 with width
        // 200 makes 4200 and is refused at a stride of 4096. Passing this check also makes the
        // casts to uint32_t keep their values.
        if (l < 0 || t < 0 || r < l || b < t || r > stride || b > scanline) {
            DIZ_LOGE(ALGO_FACERESTORE, "rect out of image!");
            // The edges are printed as unsigned numbers, so a left edge of -1 shows as 4294967295.
            DIZ_LOGE(ALGO_FACERESTORE,
                     "rect.top = %u, rect.bottom = %u, rect.left = %u, rect.right = %u, stride = %u, scanline = %u",
                     static_cast<uint32_t>(t), static_cast<uint32_t>(b), static_cast<uint32_t>(l),
                     static_cast<uint32_t>(r), stride, scanline);
            // One refused box does not stop the remaining faces.
            continue;
        }
        const uint32_t box[4] = {static_cast<uint32_t>(l), static_cast<uint32_t>(t), static_cast<uint32_t>(r),
                                 static_cast<uint32_t>(b)};
        froverlay::borderU8(image.planes[0].data, image.planes[1].data, stride, scanline, box, kBoxThickness,
                            kBoxColour);
    }
}

void drawFaceLabels(Image& image, const FaceRestoreInputParam_t& in, const FaceRestoreOutputParam_t& out,
                    bool rearSelf) {
    // The stride stands in for the plane width, because consecutive rows lie that many bytes
    // apart.
    const int32_t stride = image.planes[0].stride, height = image.imageHeight;
    for (int i = 0; i < in.faceNum && i < kMaxFaces; ++i) {
        const FaceRestoreInputFace& f = in.faces[i];
        // Input and output faces are paired by index, not by faceID: the rectangle comes from one
        // and the results from the other.
        const FaceRestoreOutputFace& o = out.faces[i];
        char text[128];
        std::snprintf(text, sizeof(text), "FaceID: %d, blurDetectLevel: %d, doDeblur: %d, doFaceSR: %d", o.faceID,
                      o.blurDetectLevel, o.doDeblur != 0 ? 1 : 0, o.doFaceSR);
        DIZ_LOGI(ALGO_FACERESTORE, "tagName = %s", text);
        // Added in 64 bits because signed 32-bit overflow is undefined. A top of 100 and a height
        // of 50 put the label at row 150, just under the face.
        const auto y = static_cast<int32_t>(int64_t{f.top} + f.height);
        if (rearSelf)
            printTextFD(text, image.planes[0].data, f.left, y, stride, height);
        else
            printTextMirrorFD(text, image.planes[0].data, static_cast<int32_t>(int64_t{f.left} + f.width), y, stride,
                              height);
    }
}

std::string resultText(const char* timeTag, const Image& image, const FaceRestoreInputParam_t& in,
                       const FaceRestoreOutputParam_t& out) {
    // The clamped count is also the one printed, so the text's faceNum matches its number of face
    // lines.
    const int faces = std::clamp(in.faceNum, 0, kMaxFaces);
    std::string text = std::string("timeTag: ") + timeTag + "\n";
    text += "imageWidth: " + std::to_string(image.imageWidth) + ", imageHeight: " + std::to_string(image.imageHeight) +
            ", faceNum: " + std::to_string(faces) + "\n";
    for (int i = 0; i < faces; ++i) {
        const FaceRestoreInputFace& f = in.faces[i];
        const FaceRestoreOutputFace& o = out.faces[i];
        text += "faceID: " + std::to_string(o.faceID) + ", blurDetectLevel: " + std::to_string(o.blurDetectLevel) +
                ", doDeblur: " + std::to_string(o.doDeblur != 0 ? 1 : 0) + ", doFaceSR: " + std::to_string(o.doFaceSR) +
                ", faceROI(left, top, width, height): [" + std::to_string(f.left) + ", " + std::to_string(f.top) +
                ", " + std::to_string(f.width) + ", " + std::to_string(f.height) + "]\n";
    }
    return text;
}

// The file name is fixed, so each call replaces the text of the previous capture.
void writeResultFile(const std::string& text) {
    froverlay::writeDumpText(DIZDump::getDumpPath() + "frdump" + "/", "facerestore_process_result.txt", text);
}

}  // namespace facerestorev1
}  // namespace android
