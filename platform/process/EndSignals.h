#pragma once

namespace process {

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, the end of the desktop session)
// end the run well instead of cutting it anywhere: the handler only stops
// the running train after the step under way and wakes the event loop through a
// pipe. Returns the pipe's reading end, or -1 with errno where it could not
// be made (the signals then keep their default action). A signal ignored at
// start stays ignored, as nohup and a shell's background job ask.
int CatchEndSignals();

// The signal that ends the run; 0 while none came.
int EndSignal();

// For a write that waits on a device (a terminal nobody reads): this pipe's
// reading end turns readable with each end signal, and the count says how
// many came, so that such a write can give up when one comes while it waits.
// -1 before CatchEndSignals.
int EndSignalAlarm();
int EndSignalCount();

// A file that reaches the size limit (SIGXFSZ) and a pipe whose reader is
// gone (SIGPIPE) end the process by default: their writes fail instead, and
// are told as any failed write. Handlers, not SIG_IGN: a child started later
// gets the default back.
void FailWritesInsteadOfEnding();

// "SIGTERM", for the record.
const char* SignalName(int signal);

}  // namespace process
