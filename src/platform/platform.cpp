#include "platform/platform.h"

namespace kav::platform {
namespace {

std::unique_ptr<Backend>& current_backend() {
  static std::unique_ptr<Backend> current;
  return current;
}

}  // namespace

Backend& backend() {
  auto& current = current_backend();
  if (!current) current = make_terminal_backend();
  return *current;
}

std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> next) {
  auto previous = std::move(current_backend());
  current_backend() = std::move(next);
  return previous;
}

}  // namespace kav::platform
