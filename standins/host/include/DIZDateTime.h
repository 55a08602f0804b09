// The host's date and time record, for dump file names.
#pragma once

namespace android {

// Local date and time: year counted from 1900, month from 0.
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
void getDateTime(DateTime* out);

}  // namespace android
