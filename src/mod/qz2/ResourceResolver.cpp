// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/ResourceResolver.h"

#include "tech/zip/ZipReader.h"

// Serves resources straight from a ZIP reader: resource names are entry names, and the entry's
// index is the member number. Nothing is kept here, so which entry is open is the reader's own
// state.
int TZipResourceResolver::IndexOfResource(std::string_view name) {
  return reader_.IndexOfEntry(name);
}

void TZipResourceResolver::OpenResource(std::string_view name) {
  reader_.OpenEntry(name);
}

bool TZipResourceResolver::OpenRawResource(std::string_view name, int32_t& uncompressedSize,
                                           uint32_t& crc32) {
  return reader_.OpenRawEntry(name, uncompressedSize, crc32);
}

TStream* TZipResourceResolver::ResourceStream() {
  return reader_.EntryStream();
}

void TZipResourceResolver::CloseResource() {
  reader_.CloseEntry();
}
