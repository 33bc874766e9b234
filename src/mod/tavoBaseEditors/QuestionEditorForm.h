// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of the question editors: a borderless form embedded in the test
// editor that edits one question in place. Every change goes straight into
// the question (inside a modification bracket), so the test editor's version
// tracking sees it; there is no OK or Cancel.
//
// A kind names its editor by the class-info "EditorClass"; the editor classes
// are registered with the class registry through TQuestionEditorClassRef,
// which makes an editor for a question instead of a model object.
#include <QWidget>

#include <functional>
#include <memory>

#include "tech/ClassReg/ClassRef.h"

class QKeyEvent;
class QToolBar;
class TQuestion;
class TQuestionMarker;

class TQuestionEditorForm : public QWidget {
  Q_OBJECT
public:
  // An editor of another kind's question is a programming error: the
  // constructor of each kind checks it.
  TQuestionEditorForm(TQuestion& question, QWidget* parent);
  ~TQuestionEditorForm() override;
  TQuestionEditorForm(const TQuestionEditorForm&) = delete;
  TQuestionEditorForm& operator=(const TQuestionEditorForm&) = delete;

  TQuestion& Question() const { return question_; }
  // The tool bar of the editor's own commands (named "ToolBar").
  QToolBar* ToolBar() const { return toolBar_; }

  // Called by the test editor after it embedded and showed the form; kinds
  // build their item frames here.
  virtual void AfterShow() {}
  // Makes the place the marker points at visible and selected; false for a
  // marker of a kind this editor does not handle.
  virtual bool ShowMarker(const TQuestionMarker& marker);
  // The editor's own keys (F5, F6 ...), which the test editor passes on from
  // wherever the focus is in its window: true when the key ran a command of
  // the editor.
  virtual bool HandleEditorKey(const QKeyEvent&) { return false; }

signals:
  // The question's text (its row in the question list) may have changed.
  void TextChanged();

protected:
  QToolBar* toolBar_;

private:
  TQuestion& question_;
};

TV_ROOT_CLASS_REF(TQuestionEditorForm);

// The class reference of an editor class: it makes the editor of a question.
class TQuestionEditorClassRef : public TClassRef {
public:
  using TClassRef::TClassRef;
  virtual std::unique_ptr<TQuestionEditorForm> CreateEditor(TQuestion& question,
                                                            QWidget* parent) const = 0;
  bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
  // Editors are not model objects: asking for one without a question is a
  // programming error.
  std::unique_ptr<TSolidInterfacedObject> Create() const override;
};

template <class Form> class TQuestionEditorClassRefOf final : public TQuestionEditorClassRef {
public:
  TQuestionEditorClassRefOf()
      : TQuestionEditorClassRef(TClassRefTraits<Form>::Name, typeid(Form),
                                &ClassRefOf<typename TClassRefTraits<Form>::Parent>()) {}
  std::unique_ptr<TQuestionEditorForm> CreateEditor(TQuestion& question,
                                                    QWidget* parent) const override {
    return std::make_unique<Form>(question, parent);
  }
};

// The one reference of an editor class, to register with the class registry.
template <class Form> const TQuestionEditorClassRef& EditorClassRefOf() {
  static const TQuestionEditorClassRefOf<Form> instance;
  return instance;
}

// The registered editor class of the name; nullptr when there is none.
const TQuestionEditorClassRef* FindQuestionEditorClass(std::string_view editorClassName);
// The editor of the question, made through the class registry from its kind's
// "EditorClass". A kind without one fails with "Отсутствует редактор для
// объекта \"%s\"." (the kind's title).
std::unique_ptr<TQuestionEditorForm> CreateQuestionEditor(TQuestion& question, QWidget* parent);
