// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of the weight modifier: the new weight of the questions.
#include "mod/tavoVisual/ModifierEditorForm.h"

class QLineEdit;

class TtvmodSetWeightForm final : public TModifierEditorForm {
  Q_OBJECT
public:
  TtvmodSetWeightForm(TtvModifier& modifier, TQuestion* question, bool editable, QWidget* parent);
  void LoadFromModifier() override;
  // Anything but a whole number from 1 to 1000 fails with "Вес вопроса
  // должен быть в пределах от 1 до 1000.".
  void SaveToModifier() override;

private:
  QLineEdit* edtWeight_ = nullptr;
};
TV_CLASS_REF(TtvmodSetWeightForm, TModifierEditorForm);
