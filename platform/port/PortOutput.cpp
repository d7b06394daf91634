#include "jog/PortOutput.h"

#include "platform/port/PortRouter.h"

void WritePortByte(std::uint16_t address, std::uint8_t value)
{
    port::Router().Write(address, value);
}
