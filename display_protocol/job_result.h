#pragma once

#include <QtGlobal>

// The two results of a job that did not run to its end, defined once for
// every layer that meets them: the display link gives up with kStopped once
// its job is stopped and the worker ends the job with it; the job pool marks
// a job it removed before it started with kCancelled; the views and the
// error-code table tell both from a failure.
namespace job_result {

enum : qint32 {
    kStopped = -9000,     // stopped while running: the stop flag was seen
    kCancelled = -9001,   // removed from the queue before it started
};

} // namespace job_result
