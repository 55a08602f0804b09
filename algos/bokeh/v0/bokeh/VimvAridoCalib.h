// Dual-camera calibration packets: the optional 128-byte header with its checksum, the file
// reader, the payload of a metadata tag, and the record's validity, release and printout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

// Low byte: the complement of the sum of bytes 0..126.
unsigned CaliDataHeaderCheckSum(PacketHeader* header);

// A header whose checksum matches and whose vendor begins with "ruvi" or "tavro".
bool isCalibHeaderAccepted(const PacketHeader& header);

// Reads a calibration file into calib: the payload after an accepted header (at most what the
// file holds), else the whole file. 2 when the file could be opened, 0 when not.
int allocGetCalibdata(const char* path, calibData_t* calib);

// The payload of a calibration held in memory (a metadata tag): after an accepted header at
// most the header's size of what follows it, else all of it. False for no data.
bool calibPayload(const uint8_t* data, size_t size, const uint8_t** payload, size_t* length);

bool isCalibdataValid(calibData_t* calib);

// The fields of a calibration payload that the printouts show (angles in radians); a field past
// the payload reads as 0.
struct CalibFields {
    double version, errY, yaw, pitch, roll, xShift, yShift, zShift;
    double distortion[6];  // cam1 k1..k3, cam2 k1..k3
};
CalibFields calibFields(const calibData_t& calib);
constexpr double kCalibDegrees = 180.0 / 3.1415927;
void freeCalibdata(calibData_t* calib);
void printCalibdata(calibData_t* calib, const char* title);

}  // namespace android
