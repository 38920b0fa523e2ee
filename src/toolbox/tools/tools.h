// The toolbox's tools. Each takes the arguments of its row of the driver's dispatch table and
// returns 0 when done, 1 when it stopped; with help set it writes its help lines and returns 1.
#pragma once

namespace kav {

// File joining: concatenation, combination or parallel print (mode 0 CB, 1 PP), duplicate deletion.
int tool_co(int& help, int& announce, int& result);
int tool_cb(int mode, int& help, int& announce, int& result);
int tool_dd(int& help, int& announce, int& result);

// Sorting, copying through record filters, display and sniffing.
int tool_so(int& help, int& announce, int& result);
int tool_cp(int& help, int& announce, int& result, int& pipe);
int tool_ty(int& help, int& announce, int& result, int& pipe);
int tool_sn(int& help, int& announce, int& result);

// Splitting into files, pages or slides; slides from a script; printing.
int tool_sf(int& help, int& announce, int& result);
int tool_sm(int& help, int& announce, int& result);
int tool_pr(int& help, int& announce, int& result, int& pipe);

}  // namespace kav
