// Scene tables of projects 53041, 51425, 51516 and 51609: one table (or table part) per scene of
// each pipeline builder, read by the builders' rules. Tables written as edits of another are
// built on first use.
#pragma once

#include "DizRearNormalTables.h"
#include "DizStageTable.h"

namespace dizscenes {

using dizstage::TableSpec;

// Rear normal of 53041, 51516 and 51425.
struct RearNormalTables {
    TableSpec yuvsr, hybridRaw;
    TableSpec turboFr1, turboFr2, turbo;  // turbo HDR: face rectify on copied frames, face rectify, none
    TableSpec mfnrFr, mfnr;
    TableSpec singleFrHead, singleFrTail, single;
    TableSpec cfrHybridRaw, cfrTurbo, cfrSingle;  // the CFR block after each scene
};
const RearNormalTables& rearNormal53041();
const RearNormalTables& rearNormal51516();
const RearNormalTables& rearNormal51425();

// Group photo: the scene's records replaced by name, then the pair appended (copyGroupFrame,
// procGroupFrame).
enum class GroupScene { TurboFr1, TurboOther, Mfnr };
dizrearnormal::GroupRecords groupRecords(GroupScene scene);

// Front normal of 53041, 51425 and 51516 (serial: the rear normal one).
struct FrontNormalTables {
    TableSpec mergeHdr, mergeHdrFaces, portraitNight, mfnr, turboHdr, single;
};
const FrontNormalTables& frontNormal();

// Front bokeh of 53041, 51425 and 51516.
struct FrontBokehTables {
    TableSpec hdr, turboHdr, mfnr, plain;
};
const FrontBokehTables& frontBokeh();

// Rear bokeh of 53041 and 51516, and of 51425.
struct RearBokehTables {
    TableSpec turboRaw, hdr, turboHdr, mfnr, plain;
};
const RearBokehTables& rearBokeh53041();
const RearBokehTables& rearBokeh51425();

// 51609.
struct RearNormalTables51609 {
    TableSpec superPhoto, mfnr, yuvsr, superNight, singleFr, single;
    // HDR family: per branch (rectify-CFR, face rectify, plain) the first part, the HDR, blurless
    // and blurless-with-merge-HDR variants, and the last part.
    struct Branch {
        TableSpec first, hdr, blurless, blurlessMerge, last;
    } rectifyCfr, faceRectify, plain;
};
const RearNormalTables51609& rearNormal51609();

struct FrontNormalTables51609 {
    TableSpec blurlessHdr, blurlessHdrFr, mfnr, pickBest, hdr, hdrFr, blurless, blurlessFr, portraitNight, single, cfr;
};
const FrontNormalTables51609& frontNormal51609();

struct FrontBokehTables51609 {
    // With and without face beauty.
    TableSpec fiveFrames, fiveFramesNoBeauty, fourFrames, fourFramesNoBeauty, hdr, hdrNoBeauty, plain, plainNoBeauty;
    TableSpec single;
};
const FrontBokehTables51609& frontBokeh51609();

struct RearBokehTables51609 {
    TableSpec fiveFrames, fourFrames, hdr, plain;
};
const RearBokehTables51609& rearBokeh51609();

}  // namespace dizscenes
