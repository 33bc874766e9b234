// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving a test document as a test file (a ZIP archive holding "test.xml",
// its pictures and the page stylesheet).
#include <cstdint>
#include <filesystem>

#include "mod/qz2/XmlTestWriter.h"
#include "tech/MiscUtils/OutputFile.h"
#include "tech/MiscUtils/Stream.h"

class TtvTestDocument;

// Into an empty, seekable stream; flags as TXmlTestWriter's (0 for a file the
// editor opens again, wfSanitizeControls | wfHardSpaces for the HTML page).
void SaveTestDocument(const TtvTestDocument& document, TStream& stream, uint32_t flags);
// Through a temporary file beside the target that replaces it only when the
// archive is complete; on any failure the target stays as it was. A target
// that is a link is written where it points; a read-only one is refused
// unless `readOnly` says to replace it.
void SaveTestDocumentToFile(
    const TtvTestDocument& document, const std::filesystem::path& fileName, uint32_t flags,
    TOutputFile::ReadOnlyTarget readOnly = TOutputFile::ReadOnlyTarget::Refuse);
