// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/QuestionEditorForm.h"

#include <QToolBar>

#include "mod/tavoBase/framework/Question.h"
#include "mod/tavoBaseEditors/TestEditorOperations.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Format.h"

// Gives the question editors their tool bar and default answers, and finds the editor for a
// question. CreateQuestionEditor takes the editor class name from the question,
// FindQuestionEditorClass turns it into a class reference, and the reference's CreateEditor builds
// the form. The form keeps the question by reference, so the question must outlive it.
TQuestionEditorForm::TQuestionEditorForm(TQuestion& question, QWidget* parent)
    : QWidget(parent), toolBar_(new QToolBar(this)), question_(question) {
  toolBar_->setObjectName(QStringLiteral("ToolBar"));
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

TQuestionEditorForm::~TQuestionEditorForm() = default;

bool TQuestionEditorForm::ShowMarker(const TQuestionMarker&) {
  return false;
}

std::unique_ptr<TSolidInterfacedObject> TQuestionEditorClassRef::Create() const {
  TV_PROGRAMMING_ERROR("Class " + ClassName() + " is made for a question only.");
}

const TQuestionEditorClassRef* FindQuestionEditorClass(std::string_view editorClassName) {
  // Looked up first because GetClass returns a reference and so cannot answer null for an unknown
  // name.
  if (ClassRegistry().FindDescriptor(editorClassName) == nullptr)
    return nullptr;
  // A registered class that is no question editor also gives null, so the caller handles both
  // cases alike.
  return dynamic_cast<const TQuestionEditorClassRef*>(&ClassRegistry().GetClass(editorClassName));
}

std::unique_ptr<TQuestionEditorForm> CreateQuestionEditor(TQuestion& question, QWidget* parent) {
  const TQuestionEditorClassRef* editorClass = FindQuestionEditorClass(question.EditorClassName());
  if (editorClass == nullptr)
    throw ETavoError(
        Format(Ansi("Отсутствует редактор для объекта \"%s\"."),
               {KindTitle(ClassRegistry().GetDescriptor(question.QuestionClass().ClassRef()))}));
  return editorClass->CreateEditor(question, parent);
}
