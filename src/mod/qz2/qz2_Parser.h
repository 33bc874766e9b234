// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a test file: the archive, its "test.xml" and the pictures it names,
// read into a new test document.
#include <filesystem>
#include <memory>

#include "tech/MiscUtils/Stream.h"

class TtvTestDocument;

// A new document owned by the caller; on any failure nothing is left behind
// and the error passes on (a malformed "test.xml" fails with "XML parsing
// error.").
std::unique_ptr<TtvTestDocument> LoadTestDocumentFromStream(TStream& stream);
std::unique_ptr<TtvTestDocument> LoadTestDocument(const std::filesystem::path& fileName);
