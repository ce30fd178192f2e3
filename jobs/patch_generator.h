#pragma once

#include <optional>

class basic_monitor;

// Which test patch generator a display shows now (|on|: the engine's):
// while its internal calibration engine is switched on, the engine's own
// generator (pattern control 0x2C8, levels 0x1192-0x1194) takes the place of
// the plain one (0x2C3 with its level registers). |on| is the engine flag of
// basic_monitor's pattern and level calls; false for a display that answers
// it lacks the engine switch. 0 once the display answered; otherwise the
// failed read's status (an error answer, a damaged reply, none, a stop),
// with |on| false: the display may show either generator, and whichever one
// a caller drove or read might be the one hidden behind the other.
int engine_patch_generator_on(basic_monitor &link, bool &on);

// The pattern control of the generator the display shows (which one, as
// engine_patch_generator_on tells it, in |engine|): in |pattern|, or none
// where the display answers that it lacks the control. 0 once the display
// answered both reads; otherwise the failed read's status.
int shown_pattern(basic_monitor &link, bool &engine, std::optional<int> &pattern);

// Switches the engine (basic_monitor::set_vcp_1147_and_wait). When the
// switch changes which generator the display shows, the patch left on in the
// one going out of use goes off first: a display may show either generator's
// patch in front of the other's, so the one left on could hide the next.
// 0 once the engine is switched. Otherwise the first failure, after which
// nothing more is sent: engine_patch_generator_on's (neither cleared nor
// switched), the clearing write's (not switched; a display that answers it
// lacks that generator has no patch there, and is switched), or the switch's.
int switch_engine_clearing_patch(basic_monitor &link, bool on);

// Values of the pattern control.
enum pattern_control_value : int { kPatternOff = 1, kPatternOn = 2 };
