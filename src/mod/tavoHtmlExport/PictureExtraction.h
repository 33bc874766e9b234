// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of an HTML page: the picture members of the test archive,
// written as files into the folder beside the page.
#include <filesystem>

#include "tech/MiscUtils/AnsiString.h"
#include "tech/MiscUtils/Stream.h"

struct TExtractedPictures {
  int Decoded = 0; // distinct PNG pictures decoded
  // "Рисунок \"%s\" не удалось преобразовать, он записан без изменений." for
  // each PNG file written as it is because it could not be drawn onto white.
  AnsiStringList Warnings;
};

// Writes every member "images/<name>" of the archive (letter case of
// "images/" ignored, at least one character of name) except the clipboard
// sources (".dat", letter case ignored) into the folder as <name>, in
// directory order; the folder and its parents are created before the first
// one. A name that would not stay a plain file in that folder, or that
// MakeValidFileName would change, fails with "Invalid file name: \"%s\"." and
// nothing more is written. A PNG with transparency is written drawn onto white
// (OpaquePicture.h), each distinct one converted once however many members
// hold it; a PNG that cannot be converted, and every other member, byte for
// byte. Use it on the main thread, as FlattenTransparentPng. Each file is written
// through a temporary file, so a failure leaves a previous file of that name
// as it was; the files written before a failure stay. Each file is synced
// once and the folder once. A failure to create the folder gives the message
// of CreateFolders.
TExtractedPictures ExtractPictures(TStream& archive, const std::filesystem::path& folder);
