// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of the modifier that rewrites the no-correct-answer option: the
// option's new text in a paper editor. The form edits a copy and gives it
// back on saving.
#include <memory>

#include "mod/tavoVisual/ModifierEditorForm.h"

class TPaper;
class TPaperEditorFrame;

class TtvmodSetNoCorrectAnswerContentForm final : public TModifierEditorForm {
  Q_OBJECT
public:
  TtvmodSetNoCorrectAnswerContentForm(TtvModifier& modifier, TQuestion* question, bool editable,
                                      QWidget* parent);
  ~TtvmodSetNoCorrectAnswerContentForm() override;
  void LoadFromModifier() override;
  void SaveToModifier() override;
  TPaper* Content() const { return content_.get(); }

private:
  std::unique_ptr<TPaper> content_; // before the frame, which shows it
  TPaperEditorFrame* frame_ = nullptr;
};
TV_CLASS_REF(TtvmodSetNoCorrectAnswerContentForm, TModifierEditorForm);
