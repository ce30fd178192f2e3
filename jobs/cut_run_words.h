#pragma once

#include <QString>

// What a task says when the display it reached did not take back what a job
// that a crash cut off had found on it (link_change_record::give_back_cut_run):
// the write's own words, the setting it refused (|control|, or the save:
// link_change_record::kSaveControl) and what the operator can do.
QString cut_run_not_given_back_text(int control, int status);
