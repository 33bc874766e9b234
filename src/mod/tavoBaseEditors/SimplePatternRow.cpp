// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoBaseEditors/SimplePatternRow.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "mod/tavoBase/kinds/SimpleQuestion.h"
#include "mod/tavoBase/patterns/TextPatternBasic.h"
#include "mod/tavoBase/patterns/TextPatternRegExp.h"
#include "mod/tavoBaseEditors/QuestionEditorIcons.h"
#include "mod/tavoBaseEditors/SimpleQuestionOptionsForm.h"
#include "mod/tavoBaseEditors/SimpleQuestionRegExpOptionsForm.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"
#include "tech/MiscUtils/Errors.h"

namespace {

// Shows one text pattern of a question as a box with its text, its quality in percent, an options
// button and, for a faulty regular expression, the error. Typed input goes into the pattern at
// once through the edit_ callback, and the controls are then refreshed from the result. The
// pattern's dynamic type decides what can be edited: basic and regular expression patterns can,
// other kinds are read-only. CheckRegExp keeps the error text in error_, from which the row height
// is computed, and emits HeightChanged so that the row can be laid out again.
int BoxWidth(int rowWidth) {
  return std::max(rowWidth - TPatternRow::kBoxLeft - TEditorItemList::kSpacing, 0);
}

// The label starts 32 pixels into the box, so taking off 40 leaves 8 at the right edge.
int ErrorWidth(int boxWidth) {
  return std::max(boxWidth - 40, 0);
}

// The setters are called on the concrete classes, hence the casts; a pattern of another kind is
// left unchanged.
void SetPatternQuality(TTextPattern& pattern, float quality) {
  if (auto* basic = dynamic_cast<TBasicTextPattern*>(&pattern))
    basic->SetQuality(quality);
  else if (auto* regExp = dynamic_cast<TRegExpTextPattern*>(&pattern))
    regExp->SetQuality(quality);
}

QIcon KindIcon(const TTextPattern& pattern) {
  return EditorIcon(dynamic_cast<const TRegExpTextPattern*>(&pattern)
                        ? TEditorIcon::RegExpPattern
                        : TEditorIcon::LiteralPattern);
}

} // namespace

// An empty result means that this kind of pattern has no quality to edit; BuildUi then disables
// the field and hides the bar.
std::optional<float> PatternQuality(const TTextPattern& pattern) {
  if (const auto* basic = dynamic_cast<const TBasicTextPattern*>(&pattern))
    return basic->Quality();
  if (const auto* regExp = dynamic_cast<const TRegExpTextPattern*>(&pattern))
    return regExp->Quality();
  return std::nullopt;
}

void TPatternFieldEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Accepting the key stops it here. Passed on, Escape could reach an enclosing dialog, which
    // would close.
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TPatternFieldEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  emit FocusLeft();
}

// The row keeps references to the question and the pattern, so both must outlive it.
TPatternRow::TPatternRow(TSimpleQuestion& question, TTextPattern& pattern, int index,
                         TEditRunner edit)
    : question_(question), pattern_(pattern), edit_(std::move(edit)),
      grpPattern_(new QGroupBox(this)), imgKind_(new QLabel(grpPattern_)),
      edtText_(new TPatternFieldEdit(grpPattern_)), edtQuality_(new TPatternFieldEdit(grpPattern_)),
      lblPercent_(new QLabel(QStringLiteral("%"), grpPattern_)),
      pbQuality_(new QProgressBar(grpPattern_)), btnOptions_(new QToolButton(grpPattern_)),
      lblError_(new QLabel(grpPattern_)) {
  BuildUi(index);
}

void TPatternRow::BuildUi(int index) {
  const bool literal = dynamic_cast<TBasicTextPattern*>(&pattern_) != nullptr;
  const bool regExp = dynamic_cast<TRegExpTextPattern*>(&pattern_) != nullptr;
  const QString name = Utf8ToQString("Эталон %1").arg(index + 1);
  grpPattern_->setObjectName(QStringLiteral("grpPattern"));
  grpPattern_->setAccessibleName(name);

  imgKind_->setObjectName(QStringLiteral("imgKind"));
  imgKind_->setPixmap(KindIcon(pattern_).pixmap(16, 16));
  imgKind_->setAccessibleName(literal  ? Utf8ToQString("Текстовый эталон")
                              : regExp ? Utf8ToQString("Регулярное выражение")
                                       : QString());
  imgKind_->setToolTip(imgKind_->accessibleName());

  edtText_->setObjectName(QStringLiteral("edtText"));
  edtText_->setAccessibleName(name);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setFixedPitch(true);
  edtText_->setFont(fixed);
  edtText_->setMaxLength(kMaxTextLength);
  edtText_->setValidator(new TAnsiValidator(edtText_));
  edtText_->setText(ToQString(pattern_.GetText()));
  edtText_->setCursorPosition(0);
  // Patterns of other kinds (nested lists from a file) are shown, not edited.
  edtText_->setReadOnly(!literal && !regExp);
  // textEdited fires only on user input, so the setText calls of this class do not write back into
  // the pattern.
  connect(edtText_, &QLineEdit::textEdited, this, &TPatternRow::OnTextEdited);

  edtQuality_->setObjectName(QStringLiteral("edtQuality"));
  edtQuality_->setMaxLength(3);
  edtQuality_->setToolTip(Utf8ToQString("Степень корректности"));
  edtQuality_->setAccessibleName(Utf8ToQString("Степень корректности"));
  edtQuality_->setAlignment(Qt::AlignRight);
  connect(edtQuality_, &QLineEdit::textEdited, this, &TPatternRow::OnQualityEdited);
  connect(edtQuality_, &TPatternFieldEdit::FocusLeft, this, &TPatternRow::OnQualityLeft);
  lblPercent_->setObjectName(QStringLiteral("lblPercent"));

  pbQuality_->setObjectName(QStringLiteral("pbQuality"));
  pbQuality_->setAccessibleName(Utf8ToQString("Степень корректности"));
  pbQuality_->setRange(0, 100);
  pbQuality_->setTextVisible(false);
  if (const std::optional<float> quality = PatternQuality(pattern_)) {
    // Rounds instead of cutting off: 0.666 shows as 67, not 66.
    const int percent = static_cast<int>(std::lround(*quality * 100));
    edtQuality_->setText(QString::number(percent));
    ShowQuality(percent);
  } else {
    edtQuality_->setEnabled(false);
    pbQuality_->hide();
  }

  btnOptions_->setObjectName(QStringLiteral("btnOptions"));
  btnOptions_->setToolTip(Utf8ToQString("Настройка"));
  btnOptions_->setAccessibleName(Utf8ToQString("Настройка"));
  btnOptions_->setAutoRaise(true);
  btnOptions_->setIconSize(QSize(16, 16));
  btnOptions_->setEnabled(literal || regExp);
  connect(btnOptions_, &QToolButton::clicked, this, &TPatternRow::OpenOptions);
  ShowOptionsState();

  lblError_->setObjectName(QStringLiteral("lblError"));
  QPalette errorPalette = lblError_->palette();
  errorPalette.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  lblError_->setPalette(errorPalette);
  lblError_->setWordWrap(true);
  lblError_->hide();
  // Comes last because it sets the icon, texts and label prepared above; an expression that is
  // already faulty thus shows its error from the start.
  CheckRegExp();
}

// The box is as tall as its fields need, at least as the designed 49 pixels,
// and the error's lines more while the error shows.
int TPatternRow::FieldsHeight() const {
  return std::max(kBoxHeight, edtText_->sizeHint().height() + 22);
}

// The height depends on the width, because the message wraps. The 4 extra pixels, with the label
// starting 4 above the end of the fields, leave 8 free below it.
int TPatternRow::ErrorHeight(int boxWidth) const {
  return error_.isEmpty() ? 0 : lblError_->heightForWidth(ErrorWidth(boxWidth)) + 4;
}

int TPatternRow::RowHeight(int width) const {
  return FieldsHeight() + ErrorHeight(BoxWidth(width));
}

void TPatternRow::ArrangeControls(int width) {
  const int boxWidth = BoxWidth(width);
  const int fieldsHeight = FieldsHeight();
  grpPattern_->setGeometry(kBoxLeft, 0, boxWidth, fieldsHeight + ErrorHeight(boxWidth));
  const int editHeight = edtText_->sizeHint().height();
  // The 10 pixels are the bar below the field, 8 high, and the gap of 2 above it, so field and bar
  // are centred together.
  const int editTop = (fieldsHeight - editHeight - 10) / 2;
  imgKind_->setGeometry(8, editTop + (editHeight - 16) / 2, 16, 16);
  // In a box 400 wide the text takes 32 to 296, the quality field 304 to 345, the percent sign 347
  // to 361 and the button 366 to 392. A very narrow box gives the text width 0 instead of a
  // negative one.
  const int textWidth = std::max(boxWidth - 136, 0);
  edtText_->setGeometry(32, editTop, textWidth, editHeight);
  const int qualityLeft = 32 + textWidth + 8;
  edtQuality_->setGeometry(qualityLeft, editTop, 41, editHeight);
  lblPercent_->setGeometry(qualityLeft + 43, editTop, 14, editHeight);
  pbQuality_->setGeometry(qualityLeft, editTop + editHeight + 2, 48, 8);
  btnOptions_->setGeometry(boxWidth - 34, editTop + (editHeight - 26) / 2, 26, 26);
  if (!error_.isEmpty())
    lblError_->setGeometry(32, fieldsHeight - 4, ErrorWidth(boxWidth), ErrorHeight(boxWidth) - 4);
}

QWidget* TPatternRow::FocusTarget() const {
  return edtText_;
}

void TPatternRow::OnTextEdited(const QString& text) {
  // The lambda captures locals by reference, so edit_ must run it before returning and must not
  // keep it.
  edit_([&] {
    const AnsiString value = FromQString(text);
    if (auto* basic = dynamic_cast<TBasicTextPattern*>(&pattern_))
      basic->SetCriterionText(value);
    else if (auto* regExp = dynamic_cast<TRegExpTextPattern*>(&pattern_))
      regExp->SetRegExp(value);
  });
  // Must follow the edit, since it compiles the expression now stored in the pattern.
  CheckRegExp();
}

void TPatternRow::OnQualityEdited(const QString& text) {
  // A whole number from 0 to 100 is the quality in percent; anything else
  // counts as 100 % and hides the bar until it is replaced.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
  // Three digits still allow values up to 999, so the range is checked separately: "50" stores
  // 0.5, while "150" or an empty field stores 1.0.
  const int percent = digits.match(text).hasMatch() ? text.toInt() : -1;
  const bool valid = percent >= 0 && percent <= 100;
  edit_([&] { SetPatternQuality(pattern_, valid ? percent / 100.0f : 1.0f); });
  ShowQuality(valid ? percent : -1);
}

// A hidden bar marks an entry that OnQualityEdited did not take as a percentage. The text is then
// replaced by the stored quality: after "150" the field reads 100 and the bar returns. With the
// bar showing, the text stays as typed.
void TPatternRow::OnQualityLeft() {
  const std::optional<float> quality = PatternQuality(pattern_);
  if (!quality || pbQuality_->isVisible() || !edtQuality_->isEnabled())
    return;
  const int percent = static_cast<int>(std::lround(*quality * 100));
  edtQuality_->setText(QString::number(percent));
  ShowQuality(percent);
}

// A negative percent means no valid number; the bar is hidden and keeps its last value.
void TPatternRow::ShowQuality(int percent) {
  pbQuality_->setVisible(percent >= 0);
  if (percent >= 0)
    pbQuality_->setValue(percent);
}

void TPatternRow::OpenOptions() {
  RunGuarded(this, [this] {
    if (auto* basic = dynamic_cast<TBasicTextPattern*>(&pattern_))
      TSimpleQuestionOptionsForm::Execute(question_, *basic, window());
    else if (auto* regExp = dynamic_cast<TRegExpTextPattern*>(&pattern_))
      TSimpleQuestionRegExpOptionsForm::Execute(question_, *regExp, window());
  });
  // Refreshed whatever the dialog's outcome; after a cancel this shows the same state again.
  ShowOptionsState();
  CheckRegExp(); // letter case changes the compiled expression
}

void TPatternRow::ShowOptionsState() {
  btnOptions_->setIcon(EditorIcon(pattern_.HasDefaultOptions() ? TEditorIcon::Options
                                                               : TEditorIcon::OptionsChanged));
}

// Does nothing for other kinds of pattern, not even emit the signal.
void TPatternRow::CheckRegExp() {
  const auto* regExp = dynamic_cast<const TRegExpTextPattern*>(&pattern_);
  if (!regExp)
    return;
  // Cleared before the attempt, so a corrected expression loses its old message and all the
  // controls below return to normal.
  error_.clear();
  try {
    // Matching compiles the expression; the pattern keeps the compiled form.
    regExp->Match("");
  } catch (const ETavoError& e) {
    error_ = ToQString(e.Message());
  }
  const bool failed = !error_.isEmpty();
  imgKind_->setPixmap(
      (failed ? EditorIcon(TEditorIcon::PatternError) : KindIcon(pattern_)).pixmap(16, 16));
  imgKind_->setToolTip(failed ? error_ : Utf8ToQString("Регулярное выражение"));
  edtText_->setToolTip(error_);
  edtText_->setAccessibleDescription(error_);
  QPalette palette = edtText_->palette();
  // A default-constructed QPalette supplies the application's text colour, which undoes the red of
  // an earlier error.
  palette.setColor(QPalette::Text, failed ? QColor(0x80, 0, 0) : QPalette().color(QPalette::Text));
  edtText_->setPalette(palette);
  lblError_->setToolTip(error_);
  lblError_->setAccessibleName(error_);
  lblError_->setText(error_);
  lblError_->setVisible(failed);
  // Emitted last, because ErrorHeight reads both error_ and the label's text. It is sent even when
  // the error stays, as a new message may wrap to another number of lines.
  emit HeightChanged();
}
