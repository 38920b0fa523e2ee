// What every command leaves true of the work area, checked by the program itself in the test and
// fuzz builds (KAV_CHECK_INVARIANTS) around every command line and every sub-command line, whatever
// route the command took to change the records:
//  1. a command that fails (status 1, or a numbered or error message) leaves every value, length,
//     label, descriptor, casid, attribute, protection, GVAR, tie and the selection as they were;
//  2. a protected variable keeps its values and attributes;
//  3. under SECURE MAX no variable that holds data gains or loses a case;
//  4. a work area whose variables all had one length keeps one length;
//  5. a command stores no value that is not finite.
// The few commands that may break one of them by design are listed in the tables of
// work_area_watch.cpp, each with its reason. A breach writes the command line and what changed on
// standard error and aborts. In other builds the calls do nothing.
#pragma once

#include <string>
#include <string_view>

namespace kav {

// Takes the fingerprint of the work area and its records before a command or sub-command line.
void watch_work_area_before_command();
// Compares the work area with the fingerprint after the line; status is the line's own (1 failed).
// Aborts on a breach. Nothing is checked when no fingerprint was taken.
void check_work_area_after_command(int status);
// The same comparison without the abort: the description of the first breach, empty when none
// (for the tests of the checks themselves).
std::string work_area_breach(int status);

// Counts a message that marks a failure (a numbered message, or "<error>"): the fingerprint
// notes it, so that a sub-command that failed is held to rule 1 as a command is.
void note_failure_message();

// A step whose failure the command answers by going on (a value the user corrects and the
// command takes, a prompt whose refusal the command answers with a default, a target the
// command skips): the messages it wrote do not make the line a failed one. The mark is taken
// before the step; going on from it forgets the failure messages counted since.
unsigned long long failure_mark();
void go_on_from(unsigned long long mark);

}  // namespace kav
