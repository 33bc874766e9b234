// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoShell/LoadedModules.h"

#include <link.h>

#include <QFileInfo>
#include <QRegularExpression>

namespace {

int AddModule(dl_phdr_info* info, size_t, void* data) {
  // The program itself comes with an empty name, the kernel's virtual
  // library without a folder: neither is a file the program loaded.
  const char* name = info->dlpi_name;
  if (name != nullptr && name[0] == '/')
    static_cast<QStringList*>(data)->append(ModuleDisplayName(QString::fromLocal8Bit(name)));
  return 0;
}

} // namespace

QString ModuleDisplayName(const QString& path) {
  static const QRegularExpression extension(QStringLiteral("\\.so(\\.[0-9]+)*$"));
  QString name = QFileInfo(path).fileName();
  const QRegularExpressionMatch match = extension.match(name);
  if (match.hasMatch() && match.capturedStart() > 0)
    return name.left(match.capturedStart());
  return QFileInfo(path).completeBaseName();
}

QStringList LoadedModuleNames() {
  QStringList names;
  dl_iterate_phdr(&AddModule, &names);
  return names;
}
