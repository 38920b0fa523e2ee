// The exploration commands' session: the displays' runners (display_fixture.h) beside the runner
// of any command routine and the print file of support/command_fixture.h.
#pragma once

#include "explore/display_fixture.h"

namespace kav::testing {

class ExploreTest : public DisplayTest {};

}  // namespace kav::testing
