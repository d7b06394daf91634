#pragma once

// What a loop count means in time on this machine: the wait loop's pass is
// measured once; an edge of a train lasts one port write plus one wait.

// Runs the engine's own wait loop for about a millisecond a few times and
// returns the fastest time per pass, in nanoseconds.
double MeasureNanosecondsPerPass();
