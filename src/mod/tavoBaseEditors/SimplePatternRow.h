// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One pattern of a text-input question in its editor: a group box with the
// pattern kind's picture, the pattern's text in the fixed font, its quality in
// percent with a bar under it, and the button of the pattern's options. A
// regular expression the engine refuses shows the error's picture instead of
// the kind's and the error's message under the text.
#include <QLineEdit>

#include <functional>
#include <optional>

#include "mod/tavoBaseEditors/EditorItemList.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QToolButton;
class TSimpleQuestion;
class TTextPattern;

// A field of a pattern: Escape typed in it is discarded, and leaving it is
// told.
class TPatternFieldEdit final : public QLineEdit {
  Q_OBJECT
public:
  using QLineEdit::QLineEdit;

signals:
  void FocusLeft();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

class TPatternRow final : public TEditorItemRow {
  Q_OBJECT
public:
  // Runs an edit of the question inside the editor's command guard and one
  // modification bracket.
  using TEditRunner = std::function<void(const std::function<void()>&)>;

  static constexpr int kBoxLeft = 35;
  static constexpr int kBoxHeight = 49;
  static constexpr int kMaxTextLength = 200;

  TPatternRow(TSimpleQuestion& question, TTextPattern& pattern, int index, TEditRunner edit);

  TTextPattern& Pattern() const { return pattern_; }
  QLineEdit* TextEdit() const { return edtText_; }
  QLineEdit* QualityEdit() const { return edtQuality_; }
  QProgressBar* QualityBar() const { return pbQuality_; }
  QToolButton* OptionsButton() const { return btnOptions_; }
  // The engine's message about the pattern's regular expression; empty when
  // it has none.
  const QString& ErrorText() const { return error_; }

  int RowHeight(int width) const override;
  void ArrangeControls(int width) override;
  QWidget* FocusTarget() const override;

private:
  void BuildUi(int index);
  void OnTextEdited(const QString& text);
  void OnQualityEdited(const QString& text);
  void OnQualityLeft();
  void ShowQuality(int percent);
  void OpenOptions();
  void ShowOptionsState();
  void CheckRegExp();
  int FieldsHeight() const;
  int ErrorHeight(int boxWidth) const;

  TSimpleQuestion& question_;
  TTextPattern& pattern_;
  TEditRunner edit_;
  QGroupBox* grpPattern_;
  QLabel* imgKind_;
  TPatternFieldEdit* edtText_;
  TPatternFieldEdit* edtQuality_;
  QLabel* lblPercent_;
  QProgressBar* pbQuality_;
  QToolButton* btnOptions_;
  QLabel* lblError_;
  QString error_;
};

// The quality of a pattern that has one (literal and regular-expression
// patterns), else nothing.
std::optional<float> PatternQuality(const TTextPattern& pattern);
