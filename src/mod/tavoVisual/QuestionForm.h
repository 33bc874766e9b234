// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The viewers: the borderless panel that shows one question to the student
// and lets the student answer it. A viewer works directly on the question it
// is given (the student window's working copy): what the student does changes
// that copy's state, which raises the copy's Version. In read-only mode it
// shows the state and allows no change; the result window shows answers so.
//
// A kind names its viewer by the class-info "ViewerClass"; the viewer classes
// are registered with the class registry through TQuestionFormClassRef, which
// makes a viewer for a question.
#include <QWidget>

#include <memory>
#include <string_view>

#include "tech/ClassReg/ClassRef.h"

class QKeyEvent;
class TPaperViewer;
class TQuestion;

class TQuestionForm : public QWidget {
  Q_OBJECT
public:
  TQuestionForm(TQuestion& question, QWidget* parent);
  ~TQuestionForm() override;
  TQuestionForm(const TQuestionForm&) = delete;
  TQuestionForm& operator=(const TQuestionForm&) = delete;

  TQuestion& Question() const { return question_; }
  bool ReadOnly() const { return readOnly_; }
  // Stops (or allows again) every change of the state.
  virtual void SetReadOnly(bool readOnly);
  // Called once after the viewer is placed and shown: the first layout.
  virtual void Activate();
  bool Activated() const { return activated_; }
  // A key the window saw before its controls; true when the viewer used it.
  virtual bool HandleWindowKey(QKeyEvent* event);
  // Gives the focus to the viewer's first control that takes it from the
  // keyboard; false when there is none.
  bool FocusFirst();

private:
  TQuestion& question_;
  bool readOnly_ = false;
  bool activated_ = false;
};

TV_ROOT_CLASS_REF(TQuestionForm);

// The viewers whose question is formulated as a paper: the formulation on
// top ("QuestionPaper", read-only, a copy of the question's paper) and the
// answer area below it.
class TPaperQuestionForm : public TQuestionForm {
  Q_OBJECT
public:
  TPaperQuestionForm(TQuestion& question, QWidget* parent);
  ~TPaperQuestionForm() override;

  TPaperViewer* Formulation() const { return formulation_; }
  void Activate() override;
  // Lays the formulation and the answer area out for the current size.
  void Relayout();

protected:
  void resizeEvent(QResizeEvent* event) override;
  // The answer area, placed by Relayout; set by each kind once.
  void SetAnswerArea(QWidget* area) { answerArea_ = area; }
  QWidget* AnswerArea() const { return answerArea_; }
  // Lays the answer area's content out for its width; the height it needs.
  virtual int LayoutAnswer(int width) = 0;
  // The formulation takes what it needs, at most the height minus the
  // answer's (text input: the height less 45 pixels).
  virtual bool FormulationFirst() const { return false; }

private:
  TPaperViewer* formulation_;
  QWidget* answerArea_ = nullptr;
};

TV_CLASS_REF(TPaperQuestionForm, TQuestionForm);

// The class reference of a viewer class: it makes the viewer of a question.
class TQuestionFormClassRef : public TClassRef {
public:
  using TClassRef::TClassRef;
  virtual std::unique_ptr<TQuestionForm> CreateViewer(TQuestion& question,
                                                      QWidget* parent) const = 0;
  bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
  // Viewers are not model objects: asking for one without a question is a
  // programming error.
  std::unique_ptr<TSolidInterfacedObject> Create() const override;
};

template <class Form> class TQuestionFormClassRefOf final : public TQuestionFormClassRef {
public:
  TQuestionFormClassRefOf()
      : TQuestionFormClassRef(TClassRefTraits<Form>::Name, typeid(Form),
                              &ClassRefOf<typename TClassRefTraits<Form>::Parent>()) {}
  std::unique_ptr<TQuestionForm> CreateViewer(TQuestion& question, QWidget* parent) const override {
    return std::make_unique<Form>(question, parent);
  }
};

// The one reference of a viewer class, to register with the class registry.
template <class Form> const TQuestionFormClassRef& ViewerClassRefOf() {
  static const TQuestionFormClassRefOf<Form> instance;
  return instance;
}

// The viewer of the question, made through the class registry from its kind's
// "ViewerClass". A kind without a registered viewer fails with "Отсутствует
// средство просмотра для объекта \"%s\"." (the kind's title).
std::unique_ptr<TQuestionForm> CreateQuestionViewer(TQuestion& question, QWidget* parent);

// A read-only paper viewer of a copy of `paper` (it owns the copy), without
// its own scroll bar: the owner makes it as high as its content.
TPaperViewer* MakeItemViewer(const class TPaper& paper, QWidget* parent, bool border);
