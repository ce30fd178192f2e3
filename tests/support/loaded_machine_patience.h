#pragma once

// How long a test waits for what other threads and the event loop owe it (a
// retrying check's QTRY_*_WITH_TIMEOUT, a guard that closes a window left
// open) before it takes the wait for a fault: enough for two whole suites at
// once beside a busy loop on every processor, where QtTest's default 5 s is
// not. A wait that is met ends at once; only a fault waits this long.
constexpr int kLoadedMachinePatienceMs = 30000;
