#pragma once

#include "display_protocol/job_result.h"

// Status codes of the display link: transports (-3001 ... -3011) and the
// protocol on top of them (-5000 ... -5008). 0 is success everywhere.
//
// Every failure that can reach a task's result is listed once: the enum and
// kFailures are both made from that list, so the operator's texts can be
// checked against every code the link gives back.
#define TESSALINE_LINK_FAILURES(X)                         \
    X(kNotOpen, -3001)                                     \
    X(kWriteFailed, -3002)                                 \
    X(kNoByte, -3003)                                      \
    X(kSocketAccess, -3004)                                \
    X(kConnectionRefused, -3005)                           \
    X(kHostNotFound, -3006)                                \
    X(kConnectTimeout, -3007)                              \
    X(kNetworkError, -3008)                                \
    X(kSocketError, -3009)                                 \
    X(kSerialOpenFailed, -3011)                            \
    X(kBadFrame, -5000)                                    \
    X(kBadLength, -5002)                                   \
    X(kNoTransport, -5003)                                 \
    X(kBadCheckByte, -5004)                                \
    X(kTooManyValues, -5005)                               \
    X(kNoValues, -5006)                                    \
    X(kRefused, -5007)                                     \
    X(kResultNotZero, -5008)                               \
    /* the job was stopped: no further attempt was made */ \
    X(kStopped, job_result::kStopped)

namespace link_status {

#define TESSALINE_LINK_ENUMERATOR(name, code) name = code,
#define TESSALINE_LINK_CODE(name, code) name,

enum : int {
    kOk = 0,
    // -1 never reaches a task: every transport the link opens overrides the
    // abstract one's operations, and only the capability read meets a
    // fragment for another offset, a read whose result no task takes.
    kBaseOperation = -1,      // operation of the abstract transport
    kFragmentOffset = -1,     // capability fragment answered for another offset

    TESSALINE_LINK_FAILURES(TESSALINE_LINK_ENUMERATOR)
};

constexpr int kFailures[] = {TESSALINE_LINK_FAILURES(TESSALINE_LINK_CODE)};

#undef TESSALINE_LINK_CODE
#undef TESSALINE_LINK_ENUMERATOR

} // namespace link_status

#undef TESSALINE_LINK_FAILURES
