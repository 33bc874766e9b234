// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoExeExporter/TestExporter.h"

#include "tech/MiscUtils/FileUtils.h"
#include "tech/MiscUtils/Format.h"
#include "tech/MiscUtils/TextUtils.h"

// Turns test titles into distinct file paths in one folder, one per title and in the same order.
std::vector<std::filesystem::path> ExportFileNamesInFolder(const AnsiStringList& titles,
                                                           const std::filesystem::path& folder,
                                                           std::string_view extension) {
  AnsiStringList taken;
  std::vector<std::filesystem::path> names;
  for (const AnsiString& title : titles) {
    const AnsiString base = MakeValidFileName(title);
    AnsiString name = base;
    // Three titles "Test" become "Test", "Test [2]" and "Test [3]".
    for (int n = 2; IndexOfText(taken, name) >= 0; ++n)
      name = Format("%s [%d]", {base, n});
    // Stored without the extension, which is the same for all names and so cannot tell two apart.
    taken.push_back(name);
    if (!extension.empty())
      name += "." + AnsiString(extension);
    names.push_back(folder / AnsiToPath(name));
  }
  return names;
}
