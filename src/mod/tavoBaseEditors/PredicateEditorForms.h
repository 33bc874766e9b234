// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor forms of the search conditions, one per predicate class that an
// author can choose (each named as its predicate class's "EditorClass"). A
// form shows the predicate at once, tells whether its input is a condition
// (IsInputValid, which keeps "Найти" disabled otherwise) and writes it back.
#include "mod/tavoBaseEditors/PredicateEditorForm.h"
#include "tech/ClassReg/ClassRegistry.h"

class QComboBox;
class QLabel;
class QLineEdit;

// "Содержит текст:": a text with something besides blanks, stored with its
// runs of blanks made one.
class TTextQuestionPredicateEditorForm final : public TQuestionPredicateEditorForm {
  Q_OBJECT
public:
  TTextQuestionPredicateEditorForm(TQuestionPredicate& predicate, const TtvTest* test,
                                   QWidget* parent);
  void SaveToPredicate() override;
  bool IsInputValid() const override;

private:
  QLineEdit* edtText_;
};
TV_CLASS_REF(TTextQuestionPredicateEditorForm, TQuestionPredicateEditorForm);

// "Содержит метки:": a label expression that parses.
class TLabelQuestionPredicateEditorForm final : public TQuestionPredicateEditorForm {
  Q_OBJECT
public:
  TLabelQuestionPredicateEditorForm(TQuestionPredicate& predicate, const TtvTest* test,
                                    QWidget* parent);
  void SaveToPredicate() override;
  bool IsInputValid() const override;

private:
  QLineEdit* edtExpression_;
};
TV_CLASS_REF(TLabelQuestionPredicateEditorForm, TQuestionPredicateEditorForm);

// A condition with nothing to set: its title only.
class TPlainQuestionPredicateEditorForm final : public TQuestionPredicateEditorForm {
  Q_OBJECT
public:
  TPlainQuestionPredicateEditorForm(TQuestionPredicate& predicate, const TtvTest* test,
                                    QWidget* parent);
};
TV_CLASS_REF(TPlainQuestionPredicateEditorForm, TQuestionPredicateEditorForm);

// "Содержит модификатор:": "<любой>" or one of the registered modifiers.
class TModifierQuestionPredicateEditorForm final : public TQuestionPredicateEditorForm {
  Q_OBJECT
public:
  TModifierQuestionPredicateEditorForm(TQuestionPredicate& predicate, const TtvTest* test,
                                       QWidget* parent);
  void SaveToPredicate() override;
  bool IsInputValid() const override;

private:
  QComboBox* cbxModifier_;
  TClassDescriptorList modifiers_; // entry i + 1 of the list
};
TV_CLASS_REF(TModifierQuestionPredicateEditorForm, TQuestionPredicateEditorForm);

// "Вес: от ... до ...": whole numbers with 1 <= from <= to <= the highest
// question weight.
class TWeightQuestionPredicateEditorForm final : public TQuestionPredicateEditorForm {
  Q_OBJECT
public:
  TWeightQuestionPredicateEditorForm(TQuestionPredicate& predicate, const TtvTest* test,
                                     QWidget* parent);
  void SaveToPredicate() override;
  bool IsInputValid() const override;

private:
  QLineEdit* edtFrom_;
  QLineEdit* edtTo_;
};
TV_CLASS_REF(TWeightQuestionPredicateEditorForm, TQuestionPredicateEditorForm);

// "Тип:": one of the question kinds, each with its picture.
class TTypeQuestionPredicateEditorForm final : public TQuestionPredicateEditorForm {
  Q_OBJECT
public:
  TTypeQuestionPredicateEditorForm(TQuestionPredicate& predicate, const TtvTest* test,
                                   QWidget* parent);
  void SaveToPredicate() override;
  bool IsInputValid() const override;

private:
  QComboBox* cbxType_;
  TClassDescriptorList kinds_;
};
TV_CLASS_REF(TTypeQuestionPredicateEditorForm, TQuestionPredicateEditorForm);

// "Код:": a question identifier above 0; beside it, read-only, the test's
// identifier when the test has one.
class TTagQuestionPredicateEditorForm final : public TQuestionPredicateEditorForm {
  Q_OBJECT
public:
  TTagQuestionPredicateEditorForm(TQuestionPredicate& predicate, const TtvTest* test,
                                  QWidget* parent);
  void SaveToPredicate() override;
  bool IsInputValid() const override;

private:
  QLineEdit* edtTag_;
  QLabel* lblDash_;
  QLineEdit* edtTestId_;
};
TV_CLASS_REF(TTagQuestionPredicateEditorForm, TQuestionPredicateEditorForm);

// Registers the forms with the class registry.
void RegisterPredicateEditorForms();
