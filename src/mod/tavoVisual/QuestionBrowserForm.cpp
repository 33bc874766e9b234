// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/QuestionBrowserForm.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "mod/tavoBase/framework/Question.h"
#include "mod/uniShell/UiText.h"

// A list model reads the question texts in place and colours each row by asking two callbacks; the
// frame around it shows that list over half of a panel. Open refreshes the rows, selects the
// current one and shows the frame. A click, an activation, the button or Escape then leads to
// Choose or Cancel, and both report the outcome through Closed. The model keeps only a reference
// to the question list, so that list must outlive the form.
class TQuestionBrowserModel final : public QAbstractListModel {
public:
  TQuestionBrowserModel(const TQuestionList& questions, std::function<int()> current,
                        std::function<bool(int)> answered, QObject* parent)
      : QAbstractListModel(parent), questions_(questions), current_(std::move(current)),
        answered_(std::move(answered)) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(questions_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid())
      return {};
    const int row = index.row();
    // Rows count from 0 but are shown from 1, so row 2 reads "3. ". The text is appended after arg
    // has run, so a "%1" inside a question is not taken for a placeholder.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
      return QStringLiteral("%1. ").arg(row + 1) + ToQString(questions_[size_t(row)]->GetText());
    if (role == Qt::ForegroundRole) {
      // The current row is tested first, so a question that is both current and answered is dark
      // red, not grey.
      if (row == current_())
        return QColor(0x80, 0, 0);
      return answered_(row) ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
    }
    return {};
  }

private:
  const TQuestionList& questions_;
  std::function<int()> current_;
  std::function<bool(int)> answered_;
};

TQuestionBrowserForm::TQuestionBrowserForm(const TQuestionList& questions,
                                           std::function<int()> current,
                                           std::function<bool(int)> answered, QWidget* parent)
    : QFrame(parent), current_(current) {
  setObjectName(QStringLiteral("QuestionBrowserForm"));
  setAccessibleName(Utf8ToQString("Обзор вопросов"));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  auto* header = new QLabel(Utf8ToQString(" Обзор вопросов"), this);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  layout->addWidget(header);
  // The member current_ was copied from the parameter in the initializer list, so moving the
  // parameter into the model leaves Open a usable callback.
  model_ = new TQuestionBrowserModel(questions, std::move(current), std::move(answered), this);
  lvQuestions_ = new QListView(this);
  lvQuestions_->setObjectName(QStringLiteral("lvQuestions"));
  lvQuestions_->setAccessibleName(Utf8ToQString("Вопросы"));
  lvQuestions_->setModel(model_);
  lvQuestions_->setUniformItemSizes(true);
  lvQuestions_->setMouseTracking(true);
  lvQuestions_->setStyleSheet(
      QStringLiteral("QListView::item:hover { color: blue; text-decoration: underline; }"));
  layout->addWidget(lvQuestions_, 1);
  auto* btnClose = new QPushButton(Utf8ToQString("Закрыть"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  layout->addWidget(btnClose, 0, Qt::AlignRight);
  connect(lvQuestions_, &QListView::clicked, this,
          [this](const QModelIndex& index) { Choose(index.row()); });
  connect(lvQuestions_, &QListView::activated, this,
          [this](const QModelIndex& index) { Choose(index.row()); });
  connect(btnClose, &QPushButton::clicked, this, &TQuestionBrowserForm::Cancel);
  hide();
}

TQuestionBrowserForm::~TQuestionBrowserForm() = default;

void TQuestionBrowserForm::Open(QWidget* panel) {
  // geometry() is in the coordinates of the panel's parent, so the form must have that same parent
  // to land over the panel.
  const QRect area = panel->geometry();
  // Subtracting the half keeps the odd pixel: a panel 401 wide gives an offset of 200 and a width
  // of 201, which still ends at the panel's right edge.
  setGeometry(area.left() + area.width() / 2, area.top(), area.width() - area.width() / 2,
              area.height());
  // The model sends no signal when an answer or the current question changes, so the view is told
  // here to read its rows again.
  emit model_->layoutChanged();
  const QModelIndex current = model_->index(current_(), 0);
  lvQuestions_->setCurrentIndex(current);
  lvQuestions_->scrollTo(current);
  show();
  raise();
  lvQuestions_->setFocus(Qt::OtherFocusReason);
}

void TQuestionBrowserForm::Choose(int index) {
  // The list is hidden before the signal, so a directly connected slot already finds it closed.
  hide();
  emit Closed(index);
}

void TQuestionBrowserForm::Cancel() {
  hide();
  emit Closed(-1);
}

void TQuestionBrowserForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape)
    Cancel();
  else
    QFrame::keyPressEvent(event);
}
