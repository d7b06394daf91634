#include "jog/PortOutput.h"

#include "platform/port/PortRouter.h"

// An object file of its own: the engine's tests link a recorder in its place.
void WritePortByte(std::uint16_t address, std::uint8_t value)
{
    port::Router().Write(address, value);
}
