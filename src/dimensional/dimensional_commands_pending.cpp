// Answers of the dimensional routines that are not built yet.
#include "dimensional/dimensional_commands.h"
#include "kernel/pending_command.h"

namespace kav {

// Each routine here passes its own name to pending_command and returns that call's result as its
// status, reading no list, option or matrix itself.
int cmd_anacor(int) {
  return pending_command("cmd_anacor");
}

// The kind goes along with the name because ASSOCIATION (1) and BASSOCIATION (0) share this
// routine.
int cmd_association(int kind) {
  return pending_command("cmd_association", kind);
}

int cmd_canon() {
  return pending_command("cmd_canon");
}

int cmd_cfit() {
  return pending_command("cmd_cfit");
}

int cmd_cfix() {
  return pending_command("cmd_cfix");
}

int cmd_disc() {
  return pending_command("cmd_disc");
}

int cmd_distance() {
  return pending_command("cmd_distance");
}

int cmd_mdiagnostic() {
  return pending_command("cmd_mdiagnostic");
}

int cmd_mds() {
  return pending_command("cmd_mds");
}

int cmd_minissa() {
  return pending_command("cmd_minissa");
}

// Both codes are dropped, so a sub-command takes the same path as RESDIF itself.
int cmd_resdif(int, int) {
  return pending_command("cmd_resdif");
}

int cmd_tscale() {
  return pending_command("cmd_tscale");
}

int show_mds_help() {
  return pending_command("show_mds_help");
}

}  // namespace kav
