#include "interpreter/window_menus.h"

#include "interpreter/front_end_menus.h"

namespace kav {

bool window_menu_action(int number) {
  return handle_menu_command(number) == 0 && number == MENU_EXIT;
}

}  // namespace kav
