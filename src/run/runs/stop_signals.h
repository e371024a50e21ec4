#pragma once

// Ctrl-C (SIGINT) and SIGTERM during the search: the handler only raises the stop flag and
// notes the signal, which is all a handler may safely do; the main flow sees the note,
// says that the run was stopped and writes nothing. A signal that the program was started
// with ignored stays ignored.
void catch_stop_signals();

// The signal that asked the run to stop, or 0.
int stop_signal();

// "SIGINT" or "SIGTERM".
const char* stop_signal_name(int signal_number);

// Ends the process by the signal it caught, with the signal's own action, so that a shell
// or a caller sees the run end as it would have without the handler.
[[noreturn]] void end_by_stop_signal(int signal_number);
