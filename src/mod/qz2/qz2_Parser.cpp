#include "mod/qz2/qz2_Parser.h"

#include "mod/qz2/ResourceResolver.h"
#include "mod/qz2/TestParser.h"
#include "mod/qz2/TreeBuilder.h"
#include "mod/tavoBase/tvTestDocument.h"
#include "tech/MiscUtils/FileStream.h"
#include "tech/MiscUtils/StreamUtils.h"
#include "tech/zip/ZipReader.h"

std::unique_ptr<TtvTestDocument> LoadTestDocumentFromStream(TStream& stream) {
  auto document = std::make_unique<TtvTestDocument>();
  TZipReader reader(&stream);
  // The whole member first: a damaged "test.xml" fails with its CRC error
  // before anything of it is parsed.
  AnsiString xml;
  reader.OpenEntry("test.xml");
  xml = ReadStreamAsString(*reader.EntryStream());
  reader.CloseEntry();
  TTreeBuilder tree;
  tree.Parse(xml);
  // The tree holds every value now; the text is not needed while the model
  // is built, and the model and the tree together are the peak of memory.
  AnsiString().swap(xml);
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
