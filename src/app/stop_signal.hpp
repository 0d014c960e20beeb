#pragma once

namespace app {

// SIGTERM and SIGINT ask the run to stop: the loops finish their frame, the store is flushed,
// temporary directories are removed and the process ends with 128 + the signal's number.
void catchStopSignals();
bool stopRequested();
// The signal that asked, 0 when none did.
int stopSignal();
// The exit status for a run that was asked to stop, else `status`.
int exitStatus(int status);

} // namespace app
