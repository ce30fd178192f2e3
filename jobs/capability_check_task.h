#pragma once

class CPDLANConnectionObject;

// JOB_TASK_CHECK_CAPABILITIES (|full| false) and
// JOB_TASK_CHECK_CAPABILITIES_FULL (|full| true): whether the display can
// take part in a calibration, with its verdict in the job's verify_status:
// 1 usable; 2 identification or the identity texts could not be read;
// 3 a listed engine model (is_listed_engine_model) or a display that answers
// it lacks the pattern control; 4 firmware older than its model's minimum;
// 5 switched off (result -1028).
//
// Fills the capability part of the display's record (engine controls,
// uniformity level, corner uniformity and its entries, MAC address, and with
// the extended reads the firmware text and its verdict) and stores the
// record. The extended reads run for the full check and whenever the record
// holds no firmware text yet. A read of what the display has (the engine,
// the corners, the patch generator in use and its pattern control) that
// fails otherwise than with the display's answer that it lacks the control
// ends the check with that read's status and no verdict; a stopped check
// ends with JOB_RESULT_STOPPED. Neither stores the record: what the last
// answered check found stays.
int check_capabilities(CPDLANConnectionObject &worker, bool full);
