// SPDX-License-Identifier: GPL-3.0-or-later
#include "tech/zip/ZipEntry.h"

using namespace zip;

// Converts an entry's fields to and from the fixed parts of ZIP headers, with little-endian values
// at fixed byte offsets. The central encoder and decoder mirror each other, so their offsets must
// change together. Name, extra field and comment appear only as lengths; their bytes are the
// caller's concern, as is a buffer of full record size.
void TZipEntry::EncodeCentralHeader(char* r) const {
  PutU32(r + 0, Signature);
  PutU16(r + 4, VersionMadeBy);
  PutU16(r + 6, VersionNeeded);
  PutU16(r + 8, Flags);
  PutU16(r + 10, Method);
  PutU16(r + 12, ModificationTime);
  PutU16(r + 14, ModificationDate);
  PutU32(r + 16, Crc32);
  PutU32(r + 20, CompressedSize);
  PutU32(r + 24, UncompressedSize);
  PutU16(r + 28, NameLength);
  PutU16(r + 30, ExtraLength);
  PutU16(r + 32, CommentLength);
  PutU16(r + 34, DiskNumberStart);
  PutU16(r + 36, InternalAttributes);
  PutU32(r + 38, ExternalAttributes);
  PutU32(r + 42, LocalHeaderOffset);
}

// Checks nothing and overwrites Signature with whatever the record holds, so the caller must
// compare it afterwards.
void TZipEntry::DecodeCentralHeader(const char* r) {
  Signature = GetU32(r + 0);
  VersionMadeBy = GetU16(r + 4);
  VersionNeeded = GetU16(r + 6);
  Flags = GetU16(r + 8);
  Method = GetU16(r + 10);
  ModificationTime = GetU16(r + 12);
  ModificationDate = GetU16(r + 14);
  Crc32 = GetU32(r + 16);
  CompressedSize = GetU32(r + 20);
  UncompressedSize = GetU32(r + 24);
  NameLength = GetU16(r + 28);
  ExtraLength = GetU16(r + 30);
  CommentLength = GetU16(r + 32);
  DiskNumberStart = GetU16(r + 34);
  InternalAttributes = GetU16(r + 36);
  ExternalAttributes = GetU32(r + 38);
  LocalHeaderOffset = GetU32(r + 42);
}

void TZipEntry::EncodeLocalHeader(char* r) const {
  // The constant is needed because the Signature field holds the central directory's value.
  PutU32(r + 0, kLocalHeaderSignature);
  // There is no VersionMadeBy here, so the shared fields lie two bytes lower than in the central
  // record: Flags at 6 instead of 8, Crc32 at 14 instead of 16.
  PutU16(r + 4, VersionNeeded);
  PutU16(r + 6, Flags);
  PutU16(r + 8, Method);
  PutU16(r + 10, ModificationTime);
  PutU16(r + 12, ModificationDate);
  PutU32(r + 14, Crc32);
  PutU32(r + 18, CompressedSize);
  PutU32(r + 22, UncompressedSize);
  PutU16(r + 26, NameLength);
  PutU16(r + 28, ExtraLength);
}
