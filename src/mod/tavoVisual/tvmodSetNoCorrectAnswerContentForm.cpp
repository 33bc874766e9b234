// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvmodSetNoCorrectAnswerContentForm.h"

#include <QVBoxLayout>

#include "mod/paper/Paper.h"
#include "mod/paper/ui/PaperEditorFrame.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/modifiers/tvModifiers.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Edits a clone of the modifier's paper in an embedded editor, so the modifier keeps its old text
// until saving. The constructor only builds the frame; loading must follow exactly once and before
// any save, because it makes the clone that the frame shows and that saving hands over.
TtvmodSetNoCorrectAnswerContent& ContentModifier(TtvModifier& modifier) {
  auto* content = dynamic_cast<TtvmodSetNoCorrectAnswerContent*>(&modifier);
  TV_ASSERT(content != nullptr);
  return *content;
}

} // namespace

TtvmodSetNoCorrectAnswerContentForm::TtvmodSetNoCorrectAnswerContentForm(TtvModifier& modifier,
                                                                         TQuestion* question,
                                                                         bool editable,
                                                                         QWidget* parent)
    : TModifierEditorForm(modifier, question, editable, parent) {
  setObjectName(QStringLiteral("tvmodSetNoCorrectAnswerContentForm"));
  ContentModifier(modifier);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  frame_ = new TPaperEditorFrame(this);
  frame_->setObjectName(QStringLiteral("frmContent"));
  frame_->setAccessibleName(Utf8ToQString("Текст варианта \"Верных ответов нет\""));
  layout->addWidget(frame_);
  setFocusProxy(frame_);
}

// Members are destroyed after this body and Qt children later still, in the QWidget destructor, so
// without the explicit delete the frame would outlive content_.
TtvmodSetNoCorrectAnswerContentForm::~TtvmodSetNoCorrectAnswerContentForm() {
  // The frame shows the copy: it goes first.
  delete frame_;
}

void TtvmodSetNoCorrectAnswerContentForm::LoadFromModifier() {
  // A second load would free the paper the frame is still showing.
  TV_ASSERT(content_ == nullptr);
  content_ = CloneObject(ContentModifier(Modifier()).Content());
  frame_->SetPaper(*content_);
  frame_->Viewer()->SetReadOnly(!Editable());
  // Replaces the proxy set in the constructor, so that focus given to the form goes to the viewer
  // inside the frame.
  setFocusProxy(frame_->Viewer());
}

void TtvmodSetNoCorrectAnswerContentForm::SaveToModifier() {
  TV_ASSERT(content_ != nullptr);
  ContentModifier(Modifier()).SetContent(*content_);
}
