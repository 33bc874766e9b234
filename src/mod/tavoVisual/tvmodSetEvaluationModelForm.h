// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of the evaluation-model modifier: the model, and whether it
// applies to every question that accepts it or only to the checked kinds
// (listed are the kinds that accept the chosen model).
#include "mod/tavoVisual/ModifierEditorForm.h"

class QComboBox;
class QListWidget;
class QRadioButton;

class TtvmodSetEvaluationModelForm final : public TModifierEditorForm {
  Q_OBJECT
public:
  TtvmodSetEvaluationModelForm(TtvModifier& modifier, TQuestion* question, bool editable,
                               QWidget* parent);
  void LoadFromModifier() override;
  // The second choice with no kind checked fails with "Не выбраны типы
  // вопросов.".
  void SaveToModifier() override;

private:
  void FillKinds(const AnsiStringList& checked);
  AnsiStringList CheckedKinds() const;

  QComboBox* cbxModel_ = nullptr;
  QRadioButton* rbAllKinds_ = nullptr;
  QRadioButton* rbSomeKinds_ = nullptr;
  QListWidget* lbxKinds_ = nullptr;
};
TV_CLASS_REF(TtvmodSetEvaluationModelForm, TModifierEditorForm);
