/*
 * Puts the decoder back to its starting lines and zero positions.
 */
#include "platform/port/StepDecoder.h"

namespace port {

void CStepDecoder::Reset()
{
    m_nLines = lpt::kAllLow;
    m_positions.fill(0);
}

}  // namespace port
