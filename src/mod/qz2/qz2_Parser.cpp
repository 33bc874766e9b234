// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/qz2_Parser.h"

#include "mod/qz2/ResourceResolver.h"
#include "mod/qz2/TestParser.h"
#include "mod/qz2/TreeBuilder.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/zip/ZipReader.h"

std::unique_ptr<TtvTestDocument> LoadTestDocumentFromStream(TStream& stream) {
  auto document = std::make_unique<TtvTestDocument>();
  TZipReader reader(&stream);
  // "test.xml" goes through the parser as it is inflated. Its CRC is checked
  // when the member is closed after the last byte; a member that fails to
  // parse is read to its end all the same, so that a damaged "test.xml"
  // fails with its CRC error rather than with what the damage did to it.
  TTreeBuilder tree;
  reader.OpenEntry("test.xml");
  try {
    tree.Parse(*reader.EntryStream());
  } catch (...) {
    reader.CloseEntry();
    throw;
  }
  reader.CloseEntry();
  TZipResourceResolver resolver(reader);
  TTestParser parser(resolver);
  parser.ReadDocument(*tree.Root(), *document);
  return document;
}

std::unique_ptr<TtvTestDocument> LoadTestDocument(const std::filesystem::path& fileName) {
  // Read only; other programs may read the file meanwhile (the system has no
  // sharing modes that would keep writers out).
  TFileStream file(fileName, FileOpenMode::Read);
  return LoadTestDocumentFromStream(file);
}
