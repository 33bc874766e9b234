// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of the paper viewer and editor: the first question of the sample
// test that has a picture, shown and edited, and the picture properties.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

#include "Shots.h"
#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/ui/ImagePropertiesForm.h"
#include "mod/paper/ui/OpenPictureDialog.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "mod/tavoBase/framework/tvSection.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "tech/MiscUtils/FastMemoryStream.h"

namespace {

// The sample test stays loaded until the program ends: the windows of the
// scenes show its papers.
TtvTestDocument& Sample() {
  static std::unique_ptr<TtvTestDocument> document =
      LoadTestDocument(SampleTestPath().toStdString());
  return *document;
}

TPaper& FirstPaperWithAPicture() {
  std::vector<TQuestion*> questions;
  Sample().Test()->RootSection().CollectQuestions(questions);
  for (TQuestion* question : questions)
    if (auto* paperQuestion = dynamic_cast<TPaperQuestion*>(question)) {
      TPaper& paper = paperQuestion->Formulation();
      for (int i = 0; i < paper.Count(); ++i)
        if (dynamic_cast<TGPO*>(paper.Objects(i)))
          return paper;
    }
  throw std::runtime_error("the sample has no question with a picture");
}

TGPO& FirstPicture(TPaper& paper) {
  for (int i = 0; i < paper.Count(); ++i)
    if (auto* picture = dynamic_cast<TGPO*>(paper.Objects(i)))
      return *picture;
  throw std::runtime_error("the paper has no picture");
}

} // namespace

TAVO_SHOT("paper-viewer") {
  static TPaper paper; // a copy: the editor scene takes the sample's own paper
  paper.Assign(FirstPaperWithAPicture());
  auto* viewer = new TPaperViewer(paper);
  viewer->SetReadOnly(true);
  viewer->SetSelectable(true);
  viewer->resize(420, 200);
  return viewer;
}

TAVO_SHOT("paper-editor") {
  auto* window = new QWidget;
  auto* layout = new QVBoxLayout(window);
  auto* frame = new TPaperEditorFrame(window);
  frame->SetPaper(FirstPaperWithAPicture());
  layout->addWidget(frame);
  window->resize(460, 260);
  // The tool bar shows while the editor has the focus; the picture is selected.
  window->show();
  window->activateWindow();
  TPaperViewer& viewer = *frame->Viewer();
  viewer.setFocus();
  // The last word, the line feed and the picture.
  viewer.MoveCaret(viewer.Paper().Length() - 11, false);
  viewer.MoveCaret(viewer.Paper().Length(), true);
  return window;
}

TAVO_SHOT("image-properties") {
  return new TImagePropertiesForm(FirstPicture(FirstPaperWithAPicture()));
}

namespace {

// The sample's picture as a file, for the scenes of the picture dialogs.
QString SamplePictureFile() {
  const QString folder = QDir::temp().filePath(QStringLiteral("tavo-shots-pictures"));
  QDir().mkpath(folder);
  const QString file = QDir(folder).filePath(QStringLiteral("flag.jpg"));
  TFastMemoryStream bytes;
  FirstPicture(FirstPaperWithAPicture()).GetData(bytes);
  QFile out(file);
  if (out.open(QIODevice::WriteOnly))
    out.write(QByteArray::fromStdString(bytes.ToString()));
  return file;
}

} // namespace

TAVO_SHOT("open-picture-dialog") {
  const QString file = SamplePictureFile();
  auto* dialog = new TOpenPictureDialogCustom;
  dialog->setDirectory(QFileInfo(file).absolutePath());
  dialog->selectFile(file);
  dialog->ShowPreview(file);
  // As a teacher first meets it: its own first size.
  return dialog;
}

TAVO_SHOT("picture-preview") {
  return new TPicturePreviewForm(QImage(SamplePictureFile()));
}
