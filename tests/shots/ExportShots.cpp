// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes of export and printing: the EXE export dialog, the print preview of
// the sample and of its handout, and the first pages of its PDF as pdftoppm
// draws them.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>

#include "Shots.h"
#include "mod/qz2/qz2_Parser.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvTestDocument.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/tavoExeExporter/ui/ExeExporterForm.h"
#include "mod/tavoPrint/PdfTestExporter.h"
#include "mod/tavoPrint/PrintPages.h"
#include "mod/tavoPrint/ui/PrintCommand.h"
#include "mod/tavoPrint/ui/PrintPreviewForm.h"

namespace {

std::shared_ptr<TtvTestDocument> Sample() {
  static std::shared_ptr<TtvTestDocument> document = [] {
    std::shared_ptr<TtvTestDocument> loaded = LoadTestDocument(SampleTestPath().toStdString());
    loaded->Test()->SetName("sample");
    return loaded;
  }();
  return document;
}

// The page of the sample's PDF, drawn by pdftoppm at 60 pixels per inch.
QWidget* PdfPage(int page) {
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("sample.pdf"));
  TPdfTestExporter().ExportDocument(*Sample(), pdf.toStdString());
  QProcess::execute(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                     QString::number(page), QStringLiteral("-singlefile"), pdf,
                     folder.filePath(QStringLiteral("page"))});
  auto* label = new QLabel;
  label->setPixmap(QPixmap(folder.filePath(QStringLiteral("page.png"))));
  return label;
}

} // namespace

TAVO_SHOT("exe-export") {
  return new TExeExporterForm(QStringLiteral("sample"), *Sample()->Collection());
}

TAVO_SHOT("print-preview") {
  auto* form = new TPrintPreviewForm(QStringLiteral("sample"),
                                     [](const TPrintChoice&) {
                                       return BuildPrintPages(*Sample(), TPrintPageSetup(),
                                                              QDateTime::currentDateTime());
                                     },
                                     {});
  form->resize(1000, 760);
  return form;
}

TAVO_SHOT("pdf-page-1") {
  return PdfPage(1);
}

TAVO_SHOT("pdf-page-2") {
  return PdfPage(2);
}

// The handout of the sample's first profile, three variants, as the preview
// shows it once "Для учащихся" is ticked.
TAVO_SHOT("print-preview-handout") {
  QStringList profiles;
  TPrintPageBuilder builder = TestPrintBuilder(*Sample(), TPrintPageSetup(), profiles);
  auto* form = new TPrintPreviewForm(QStringLiteral("sample"), builder, profiles);
  form->resize(1000, 760);
  form->findChild<QSpinBox*>(QStringLiteral("speVariants"))->setValue(3);
  form->findChild<QCheckBox*>(QStringLiteral("chkHandout"))->click();
  return form;
}
