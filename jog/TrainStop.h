#pragma once

// A process that is being ended by a signal ends the running train at its
// next write instead of after all of it. The user cannot stop a train; this
// is only for a run that ends anyway. Lock-free, so a signal handler may
// call StopTrains.

// Trains stop from now on; `signal` is what ends the process.
void StopTrains(int signal) noexcept;
// The signal that stopped trains; 0 while trains run in full.
int TrainsStoppedBy() noexcept;
