// The platform's EV step, as the host answers it.
#pragma once

namespace android {

// The platform's EV steps per EV (the EV lists hold sixths of an EV). The stand-in answers the
// step set with DizHostAnswers::setEvStep, 6 until one is set or after reset; the argument is
// not used.
int getEvStep(void* context);

}  // namespace android

namespace DizHostAnswers {
void setEvStep(int step);
}  // namespace DizHostAnswers
