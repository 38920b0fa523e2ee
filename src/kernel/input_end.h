// The end of an input, kept in one place for every reader of it: the command loop and every
// prompt. Once the input of a job (a batch file, /BATCH, /DO=, piped input, and every command file
// or macro file read in such a run; not an end typed at a terminal, which only cancels the prompt
// it was typed at) has ended, its end is given once: to a prompt as a cancel, to the command loop
// as the closing line (a mode's leaving line, then the session's QUIT). A request that asks again
// (a prompt that took the end once more, the command loop again in the same mode, a prompt after
// the session's closing line, or more prompts one after the other than a cancel can lead through)
// can never be answered: the run ends there with status 1 and a line that names the prompt or the
// mode it ended in.
// A source of lines inside a session that a person or a pipe feeds (a command file started from
// it, a start-up file, a macro read from a file) ends on its own: its end is a cancel to the first
// prompt that meets it, and the command fails; a further request in the same command ends the
// command there (take_source_end), and the session goes on with its own input.
#pragma once

#include <string>
#include <string_view>

namespace kav {

enum class InputReader { prompt, command_loop };

// A reader found the input ended. where names it: the prompt's text, or the mode of the command
// loop (mode is the interpreter's input mode). Returns when this reader may take the end; else
// ends the run and does not return.
void take_input_end(InputReader reader, std::string_view where, int mode = 0);

// A prompt met the end of a source inside the session. true the first time in a command: the end
// is a cancel (the caller fails the command). A further request says so (source_end_line) and ends
// the command: inside a guarded command call by throwing CommandEndedByInput, which the guard
// takes as the command's status 1; elsewhere false, the request a cancel as well. While the
// session is being closed every request is a cancel.
bool take_source_end(std::string_view where);
std::string source_end_line(std::string_view where);
// The command has ended: its source's end is forgotten (a next command meets it afresh).
void forget_source_end();
// What ends a command whose source has ended; the guarded call of a command catches it.
struct CommandEndedByInput {};
// A guarded command call runs for the life of the object: a source's end may end it by throwing.
class CommandInputGuard {
 public:
  CommandInputGuard();
  ~CommandInputGuard();
  CommandInputGuard(const CommandInputGuard&) = delete;
  CommandInputGuard& operator=(const CommandInputGuard&) = delete;
};

// Whether the end of the input has been given to a reader.
bool input_end_given();

// The ending itself: says the line and ends the run with status 1. The program's interpreter
// sets it when it starts; until then (routines run on their own, as in tests) the end is taken as
// a cancel once more. An ender that returns makes the request a cancel as well.
using RunEnder = void (*)(std::string_view line);
void set_run_ender(RunEnder ender);

// The line said when the run ends: for a prompt (mode false) or a mode of the command loop.
std::string input_end_line(std::string_view where, bool mode);

// While the session is being closed (QUIT settling its files) its questions take the end as a
// cancel however often they ask: closing asks each once and ends.
void note_session_closing(bool closing);
// Notes the closing for the life of the object.
class SessionClosing {
 public:
  SessionClosing() { note_session_closing(true); }
  ~SessionClosing() { note_session_closing(false); }
  SessionClosing(const SessionClosing&) = delete;
  SessionClosing& operator=(const SessionClosing&) = delete;
};

// Forgets who has been given the end (a new run of the routines, as in tests).
void reset_input_end();

}  // namespace kav
