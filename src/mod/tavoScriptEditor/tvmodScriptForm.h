// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of the script modifier: its script in a source editor with
// the colours of Pascal on black, the caret's place in the status bar, and,
// shortly after every change, the script compiled by the program's engine:
// the first error (line, column, message) shows below the text with its line
// marked; a script that compiles shows nothing there.
#include <QTimer>

#include <memory>

#include "mod/tavoVisual/ModifierEditorForm.h"
#include "tech/MiscUtils/AnsiString.h"

class QLabel;
class QStatusBar;
class QsciScintilla;
class QsciLexerPascal;

class TtvmodScriptForm final : public TModifierEditorForm {
  Q_OBJECT
public:
  // How long the editor waits after a change before it compiles.
  static constexpr int kCompileDelayMs = 400;

  TtvmodScriptForm(TtvModifier& modifier, TQuestion* question, bool editable, QWidget* parent);
  ~TtvmodScriptForm() override;

  // A line holding the character of code 0 fails with "Недопустимый символ в
  // тексте сценария." (loading shows nothing then, saving changes nothing).
  void LoadFromModifier() override;
  void SaveToModifier() override;

  // The editor's text as the program's lines.
  AnsiStringList Lines() const;
  void SetText(const QString& text);
  // Compiles the text now (the timer does so after each change).
  void CompileNow();
  // The shown compile error ("" when the script compiles) and the line it
  // marks (from 1; 0 for none).
  QString CompileError() const;
  int MarkedLine() const { return markedLine_; }
  QString CaretText() const;

private:
  void BuildUi();
  void SetUpLexer();
  void SetUpEditor();
  void UpdateStatus();
  void ShowError(const QString& text, int line);

  // The editor goes before the lexer it uses.
  std::unique_ptr<QsciLexerPascal> lexer_;
  QsciScintilla* editor_ = nullptr;
  QLabel* lblCompileError_ = nullptr;
  QStatusBar* stbStatus_ = nullptr;
  QLabel* pnlCaret_ = nullptr;
  QTimer compileTimer_;
  int errorMarker_ = -1;
  int markedLine_ = 0;
};
TV_CLASS_REF(TtvmodScriptForm, TModifierEditorForm);
