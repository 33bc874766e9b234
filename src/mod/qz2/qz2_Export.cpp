// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/qz2/qz2_Export.h"

// Writes a test document as an archive, either straight into a stream or through an output file
// that passes its stream to the same function.
void SaveTestDocument(const TtvTestDocument& document, TStream& stream, uint32_t flags) {
  TXmlTestWriter writer;
  writer.SetFlags(flags);
  writer.WriteDocument(document, stream);
}

void SaveTestDocumentToFile(const TtvTestDocument& document, const std::filesystem::path& fileName,
                            uint32_t flags, TOutputFile::ReadOnlyTarget readOnly) {
  TOutputFile output(fileName, TOutputFile::Kind::Document, readOnly);
  SaveTestDocument(document, output.Stream(), flags);
  // An exception while writing skips this call, leaving the output uncommitted.
  output.Commit();
}
