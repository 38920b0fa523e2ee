// The configuration command and the displays of one configuration: listing, highlight, profile
// and dimension plot, with the point labels the configuration services build for them; the
// multivariate normality plot and the Andrews curves of C2.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/limits.h"
#include "records/matrix_area.h"
#include "records/text.h"

namespace kav {

// One configuration as the displays read it: which (1 C1, 2 C2), its size, kind and title, and
// its coordinates (point p on dimension d at (p - 1) * MXFAC + d - 1, the layout of both records).
struct ConfigView {
  int which = 1;
  int points = 0;
  int dims = 0;
  int kind = 0;
  const float* coordinates = nullptr;
  Text<24> title;
  float at(int p, int d) const {
    return coordinates[static_cast<std::size_t>(p - 1) * MXFAC + static_cast<std::size_t>(d - 1)];
  }
};

// The view of C1 (which 1) or C2 (which 2), its counts held to the record's capacity.
ConfigView config_view(int which);

// "Dim" and the dimension's number in two digits (Dim01): the name of dimension d in listings
// and of the variable LOAD stores it in.
std::string dimension_label(int d);

// The labels of the points of the configuration at hand ([1..points]), built by the
// configuration services before a listing, profile or highlight; work space until the next
// command.
extern std::array<Text<8>, C2_POINTS + 1> config_point_labels;

// C1, C2 and CONF (codes 215..217): INFO, STORE, DPLOT, SETDIM, CASLABEL, VARLABEL, EXCHANGE,
// LOAD, LIST, HIGHLIGHT, SHOW, REMOVE, DROP, PLOT, PROFILE and ROTATE.
int process_configuration_command(int code);

// The table of the coordinates: mode 3 LIST, 7 SHOW (the lowest and highest rows of one
// dimension). Options CODED, D=, L=, SHORT, STAT, NOSORT, ASC, DES, K=, N=.
int list_configuration(int mode, const ConfigView& c);
// Coordinates beyond the cut (C=, default 0.5) as "+" and "-", point by point; then the three
// lowest and highest points of each dimension unless SHORT is given.
int highlight_configuration(const ConfigView& c);
// Every point as a row of a 39-column scale, one digit per dimension, with the ranks 1..9 of the
// largest absolute coordinates. Options SELECT (the current list as the dimensions), UNIT, U=.
int profile_configuration(const ConfigView& c);
// The plot of two dimensions, or of a dimension against a work-area variable (XVAR, YVAR); GVAR
// shows the groups of case points, TAB or TIE the ties of variable points.
int plot_configuration_dimensions(const ConfigView& c);

// MDIAGNOSTIC ANDREWS: the Andrews curves of the points of C2 chosen at the prompt, 26 at a time.
// 1 when C2 is empty, otherwise 0 when the dialogue ends (the casids of the WA as before).
int plot_andrews_curves();

// The point x with P(chi-square(v) <= x) = p; lng = ln Gamma(v / 2). error 1 p outside
// 0.000002..0.999998, 2 v <= 0, 3 the incomplete gamma integral failed; -1 on error.
double chi_square_quantile(double p, double v, double lng, int& error);
// The regularised lower incomplete gamma integral P(shape, x); ln_gamma_shape = ln Gamma(shape).
// error 1 shape <= 0, 2 x < 0; 0.0 on error and for x = 0.
double incomplete_gamma_integral(double x, double shape, double ln_gamma_shape, int& error);

}  // namespace kav
