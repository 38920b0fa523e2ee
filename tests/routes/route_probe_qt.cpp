// The probe of the route check for the windowing kit's file classes (built where the kit is).
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace kav::probe {

bool qt_files(const QString& name) {
  QFile file(name);  // names: QFile::
  QSaveFile saved(name);
  return file.open(QIODevice::ReadOnly) && saved.open(QIODevice::WriteOnly);
}

}  // namespace kav::probe
