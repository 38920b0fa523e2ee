// A test helper for the window under a virtual X server: puts its standard input on the X
// clipboard, writes "ready" on standard output once it holds it, and keeps it until it is ended
// (or its X server goes away).
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  std::puts("ready");
  std::fflush(stdout);
  return QGuiApplication::exec();
}
