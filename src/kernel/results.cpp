#include "kernel/results.h"

#include <string>

#include "kernel/work_area.h"

namespace kav {

Text<8> group_label(int g, int number_flag) {
  if (number_flag == 0 && g >= 1 && g <= work_area.group_label_count && g <= 8)
    return work_area.group_labels[static_cast<std::size_t>(g)];
  std::string number = std::to_string(g);
  if (number.size() > 2) number = "**";
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return Text<8>("Group " + number);
}

}  // namespace kav
