// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shared libraries the program has loaded (the program file itself and the
// kernel's virtual library are not among them), each as its file name without
// folder and without the ".so..." extension ("libQt6Core"), in load order.
#include <QStringList>

QStringList LoadedModuleNames();
// The name of a loaded library file as the module list shows it.
QString ModuleDisplayName(const QString& path);
