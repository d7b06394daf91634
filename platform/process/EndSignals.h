#pragma once

namespace process {

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, the end of the desktop session)
// end the run well instead of cutting it anywhere: the handler only stops
// the running train after the step under way and wakes the event loop through a
// pipe. Returns the pipe's reading end, or -1 with errno where it could not
// be made (the signals then keep their default action).
int CatchEndSignals();

// The signal that ends the run; 0 while none came.
int EndSignal();

// "SIGTERM", for the record.
const char* SignalName(int signal);

}  // namespace process
