// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/SimpleQuestionForm.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "mod/paper/ui/PaperViewer.h"
#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoVisual/ViewerColors.h"
#include "mod/uniShell/UiText.h"

// Lets the student answer with a line of text and copies the edit into the question's state on
// every change. The state fills the edit once, in the constructor; from then on data flows from
// the edit through TextEdited to the state. Read-only mode stops that flow and changes the Tab
// order. Escape is caught twice, by the event filter on the edit and by HandleWindowKey.
TSimpleQuestionForm::TSimpleQuestionForm(TQuestion& question, QWidget* parent)
    : TPaperQuestionForm(question, parent) {
  pnlAnswer_ = new QWidget(this);
  pnlAnswer_->setObjectName(QStringLiteral("pnlAnswer"));
  pnlAnswer_->setAutoFillBackground(true);
  QPalette palette = pnlAnswer_->palette();
  palette.setColor(QPalette::Window, ViewerColors::ItemArea());
  pnlAnswer_->setPalette(palette);
  auto* layout = new QHBoxLayout(pnlAnswer_);
  layout->setAlignment(Qt::AlignTop);
  auto* label = new QLabel(Utf8ToQString("Ответ:"), pnlAnswer_);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  edAnswer_ = new QLineEdit(pnlAnswer_);
  edAnswer_->setObjectName(QStringLiteral("edAnswer"));
  edAnswer_->setAccessibleName(Utf8ToQString("Ответ"));
  edAnswer_->setMaxLength(TSimpleQuestionState::kMaxAnswerLength);
  edAnswer_->setValidator(new TAnsiValidator(edAnswer_));
  edAnswer_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  QPalette editPalette = edAnswer_->palette();
  editPalette.setColor(QPalette::Text, QColor(0, 0, 0x80));
  edAnswer_->setPalette(editPalette);
  edAnswer_->setText(ToQString(SimpleQuestion().SimpleState().Answer()));
  edAnswer_->installEventFilter(this);
  label->setBuddy(edAnswer_);
  layout->addWidget(label);
  layout->addWidget(edAnswer_, 1);
  // Connected after the first setText, so filling the edit from the state does not write back into
  // it.
  connect(edAnswer_, &QLineEdit::textChanged, this, &TSimpleQuestionForm::TextEdited);
  SetAnswerArea(pnlAnswer_);
}

TSimpleQuestionForm::~TSimpleQuestionForm() = default;

TSimpleQuestion& TSimpleQuestionForm::SimpleQuestion() const {
  return static_cast<TSimpleQuestion&>(Question());
}

// textChanged also fires when code sets the text, so such a change reaches the state too, unless
// the form is read-only.
void TSimpleQuestionForm::TextEdited(const QString& text) {
  if (ReadOnly())
    return;
  // The edit's length limit and validator keep the text one the state takes.
  SimpleQuestion().SimpleState().SetAnswer(FromQString(text.left(edAnswer_->maxLength())));
}

void TSimpleQuestionForm::SetReadOnly(bool readOnly) {
  TPaperQuestionForm::SetReadOnly(readOnly);
  edAnswer_->setReadOnly(readOnly);
  if (readOnly) {
    // No undo may bring back a text the state no longer follows.
    const QString text = edAnswer_->text();
    // Setting the text anew, even the same one, makes QLineEdit drop its undo history.
    edAnswer_->setText(text);
  }
  // Read-only, the formulation comes first in the Tab order.
  Formulation()->setFocusPolicy(readOnly ? Qt::StrongFocus : Qt::ClickFocus);
  // With ClickFocus the formulation is no Tab stop, so its place in the order matters just while
  // read-only.
  if (readOnly)
    setTabOrder(Formulation(), edAnswer_);
}

bool TSimpleQuestionForm::HandleWindowKey(QKeyEvent* event) {
  // Escape typed in the edit does nothing.
  return event->key() == Qt::Key_Escape && edAnswer_->hasFocus();
}

bool TSimpleQuestionForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edAnswer_ && event->type() == QEvent::FocusIn) {
    // Runs after the focus event is done, because QLineEdit selects the whole text when Tab brings
    // the focus. The cursor then goes to the end with nothing selected, and typing adds to the
    // answer instead of replacing it. The edit as context object cancels the call if it is
    // destroyed first.
    QTimer::singleShot(0, edAnswer_, [edit = edAnswer_] { edit->end(false); });
  } else if (watched == edAnswer_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    return true;
  }
  return TPaperQuestionForm::eventFilter(watched, event);
}

int TSimpleQuestionForm::LayoutAnswer(int) {
  return pnlAnswer_->sizeHint().height();
}
