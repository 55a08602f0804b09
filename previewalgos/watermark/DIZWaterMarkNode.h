// The video watermark node ("video_watermark_process_on_input" / "..._on_output"): the camera
// application's watermark bitmap drawn onto video frames by the watermark library, on the CPU in
// place or by OpenCL/OpenGL into the output. The frame stays in the record's lists for the host
// to forward; the node never delivers it.
#pragma once

#include <cstdint>

#include "DIZAlgoBase_V2.h"
#include "DIZAlgoNode.h"
#include "DIZWaterMarkRecords.h"

namespace android {

class DIZWaterMarkNode : public DIZAlgoNode {
public:
    // The library's format code and path of an input buffer format.
    struct FormatChoice {
        int32_t libFormat;
        uint32_t path;  // WaterMarkPath
    };
    // False for a format the library does not take. sunBoard: "ro.board.platform" is "sun".
    static bool chooseFormat(uint32_t bufferFormat, bool dolby, int platform, bool sunBoard, FormatChoice* choice);
    // 90, 180 and 270 are kept; every other value is 0.
    static int imageOrientationTranslate(int orientation);
    // Copies the interleaved chroma rows of src into dst with the bytes of each pair swapped.
    static void swapUV(DizBufferPlanes* src, DizBufferPlanes* dst);

    static DIZWaterMarkNode* create(DIZNodeCreateInfo* info);
    int initialize(DIZNodeCreateInfo* info);
    ~DIZWaterMarkNode() override;

    bool isProcessOnInputMem() override { return m_position == 0; }
    bool getEnable(AlgoPreviewProcessData* frame) override;
    int doInit(AlgoPreviewProcessData* frame) override;
    int doProcess(AlgoPreviewProcessData* frame) override;
    int doUninit(AlgoPreviewProcessData* frame) override;
    int doCancel(AlgoPreviewProcessData* frame) override;

    // Fills an Image from locked planes (fd and buffer handle are the caller's).
    void prepareWaterMarkImage(Image* image, ImageFormatType format, DizBufferPlanes* planes);

    const WaterMarkConfig& config() const { return m_config; }
    const WaterMarkInit& initRecord() const { return m_initParam; }
    bool libraryInitialised() const { return m_initHandle; }
    int32_t qmvHandle() const { return m_qmvHandle; }
    int32_t processTime() const { return m_processTime; }

private:
    void readJsonValues();
    void initLibrary(AlgoPreviewProcessData* frame, const FormatChoice& choice, bool dolby, DizBufferPlanes& in);
    int drawWaterMark(AlgoPreviewProcessData* frame, const FormatChoice& choice, DizBufferPlanes& in);
    void copyIntoSurface(AlgoPreviewProcessData* frame, DizBufferPlanes& in);
    void releaseInputImage();
    void releaseAlgo();

    DIZAlgoPipeline* m_pipeline = nullptr;
    uint32_t m_position = 0;
    int32_t m_orientation = 0;
    float m_luminanceFactor = 1.0f;
    bool m_isFront = false;
    int32_t m_processTime = 0;
    int32_t m_videoWaterMarkParams[2] = {1, 35};  // mirror switch, watermark format
    bool oftenEnable = false;
    DIZAlgoBase_V2* m_pAlgo = nullptr;
    bool m_initHandle = false;
    InputImage m_inputImage{};
    Image m_waterMarkImage{};
    WaterMarkConfig m_config{};
    WaterMarkInit m_initParam{};
    int32_t m_qmvValue = 8000;
    int32_t m_qmvHandle = -1;
};

}  // namespace android
