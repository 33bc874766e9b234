// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/QuestionForm.h"

#include <QResizeEvent>

#include <algorithm>

#include "mod/paper/Paper.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/framework/PaperQuestion.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/Format.h"

// The base panel keeps a reference to one question, which must outlive it, and the paper variant
// puts a copied formulation above an answer area. CreateQuestionViewer finds the viewer class by
// the name the question gives and lets it build the panel. Layout starts with Activate; resizes
// before that do nothing more, and later ones lay the panel out again.
TQuestionForm::TQuestionForm(TQuestion& question, QWidget* parent)
    : QWidget(parent), question_(question) {
  setFocusPolicy(Qt::NoFocus);
}

TQuestionForm::~TQuestionForm() = default;

void TQuestionForm::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
}

void TQuestionForm::Activate() {
  activated_ = true;
}

bool TQuestionForm::HandleWindowKey(QKeyEvent*) {
  return false;
}

bool TQuestionForm::FocusFirst() {
  for (QWidget* child : findChildren<QWidget*>()) {
    // Visibility is judged relative to this form, so a control counts even while the form itself
    // or its window is still hidden.
    if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(this)) {
      child->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return false;
}

TPaperQuestionForm::TPaperQuestionForm(TQuestion& question, QWidget* parent)
    : TQuestionForm(question, parent) {
  auto* paperQuestion = dynamic_cast<TPaperQuestion*>(&question);
  TV_ASSERT(paperQuestion != nullptr);
  formulation_ = new TPaperViewer(this);
  formulation_->setObjectName(QStringLiteral("QuestionPaper"));
  formulation_->setAccessibleName(QString::fromUtf8("Вопрос"));
  formulation_->Paper().Assign(paperQuestion->Formulation());
  formulation_->SetReadOnly(true);
  formulation_->SetBorder(false);
  // Click focus lets the student click into the formulation but leaves it out of the Tab order, so
  // FocusFirst passes over it to the answer controls.
  formulation_->setFocusPolicy(Qt::ClickFocus);
}

TPaperQuestionForm::~TPaperQuestionForm() = default;

void TPaperQuestionForm::Activate() {
  TQuestionForm::Activate();
  Relayout();
}

void TPaperQuestionForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Activated())
    Relayout();
}

void TPaperQuestionForm::Relayout() {
  const int width = this->width();
  const int height = this->height();
  // The new width is applied before ContentHeight is read, so the height is asked for at the width
  // the formulation will really have.
  formulation_->resize(width, formulation_->height());
  const int formulationHeight = formulation_->ContentHeight();
  const int answerHeight = answerArea_ != nullptr ? LayoutAnswer(width) : 0;
  int top = 0;
  if (FormulationFirst()) {
    // The formulation gets its full height as long as 45 pixels remain: with a height of 400 it
    // ends at 355 at the latest.
    top = std::min(formulationHeight, std::max(height - 45, 0));
  } else if (formulationHeight > std::max(height - answerHeight, height / 2)) {
    // Both do not fit, so the answer gets the height it needs, but at most half. With a height of
    // 400 and a formulation of 350, an answer of 120 puts the border at 280, while an answer of
    // 300 is held to 200 and puts it at 200.
    top = height - std::min(std::max(height - formulationHeight, answerHeight), height / 2);
  } else {
    top = formulationHeight;
  }
  formulation_->setGeometry(0, 0, width, top);
  if (answerArea_ != nullptr)
    answerArea_->setGeometry(0, top, width, std::max(height - top, 0));
}

std::unique_ptr<TSolidInterfacedObject> TQuestionFormClassRef::Create() const {
  TV_PROGRAMMING_ERROR("Class " + ClassName() + " is made for a question only.");
}

std::unique_ptr<TQuestionForm> CreateQuestionViewer(TQuestion& question, QWidget* parent) {
  const AnsiString name = question.ViewerClassName();
  const TQuestionFormClassRef* viewerClass = nullptr;
  // An empty name, an unregistered name and a registered class that makes no viewers all leave the
  // pointer null and so end in the same error. The registry is searched with FindDescriptor before
  // GetClass is called.
  if (!name.empty() && ClassRegistry().FindDescriptor(name) != nullptr)
    viewerClass = dynamic_cast<const TQuestionFormClassRef*>(&ClassRegistry().GetClass(name));
  if (viewerClass == nullptr) {
    const TClassDescriptor& kind =
        ClassRegistry().GetDescriptor(question.QuestionClass().ClassRef());
    throw ETavoError(Format(Ansi("Отсутствует средство просмотра для объекта \"%s\"."),
                            {kind.GetCategory("catQuestion").GetProperty("Title").Value()}));
  }
  return viewerClass->CreateViewer(question, parent);
}

TPaperViewer* MakeItemViewer(const TPaper& paper, QWidget* parent, bool border) {
  auto* viewer = new TPaperViewer(parent);
  viewer->Paper().Assign(paper);
  viewer->SetReadOnly(true);
  viewer->SetBorder(border);
  viewer->SetNoScrollBar(true);
  viewer->setFocusPolicy(Qt::NoFocus);
  return viewer;
}
