// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoScriptEditor/tvmodScriptForm.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include "mod/tavoScript/tvScriptVM.h"
#include "mod/tavoScript/tvmodScript.h"
#include "mod/uniShell/UiText.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/CodePage.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/TextUtils.h"

namespace {

// Shows a script in a Scintilla editor and compiles it as a check while it is edited.
// LoadFromModifier fills the editor and SaveToModifier writes the lines back. A text change
// restarts a single-shot timer; CompileNow, run by that timer or directly after loading, passes
// its outcome to ShowError, which sets the label and the line marker. Lines() feeds both the check
// and the saving, so an error's line number fits the text that would be saved. The editor uses a
// lexer owned by the form, which therefore has to exist before it and outlive it.
constexpr int kCaretPanelWidth = 80;
constexpr int kSecondPanelWidth = 50;
constexpr int kTabWidth = 2;

// The form works on one kind of modifier only; any other stops at the assertion.
TtvmodScript& ScriptModifier(TtvModifier& modifier) {
  auto* script = dynamic_cast<TtvmodScript*>(&modifier);
  TV_ASSERT(script != nullptr);
  return *script;
}

void RefuseNul(const AnsiStringList& lines) {
  if (AnyContainsNul(lines))
    throw ETavoError(Ansi("Недопустимый символ в тексте сценария."));
}

// The text after the engine's first line ("Ошибка компиляции сценария:").
QString AfterFirstLine(const AnsiString& message) {
  // "Ошибка компиляции сценария:\r\nСтрока 2, ..." gives "Строка 2, ...": the 2 added skips CR and
  // LF. A message without a line break is shown whole.
  const size_t end = message.find("\r\n");
  return ToQString(end == AnsiString::npos ? message : message.substr(end + 2));
}

} // namespace

TtvmodScriptForm::TtvmodScriptForm(TtvModifier& modifier, TQuestion* question, bool editable,
                                   QWidget* parent)
    : TModifierEditorForm(modifier, question, editable, parent),
      lexer_(std::make_unique<QsciLexerPascal>()) {
  setObjectName(QStringLiteral("tvmodScriptForm"));
  // Called for its assertion alone, so that a wrong modifier is caught before any widget is built.
  ScriptModifier(modifier);
  BuildUi();
  // One timeout per start: after a compile the timer rests until the text changes again.
  compileTimer_.setSingleShot(true);
  compileTimer_.setInterval(kCompileDelayMs);
  connect(&compileTimer_, &QTimer::timeout, this, &TtvmodScriptForm::CompileNow);
}

// Deleting a child widget also removes it from its Qt parent, so the base class does not delete it
// a second time. Left to the base class, the editor would go after the lexer_ member.
TtvmodScriptForm::~TtvmodScriptForm() {
  // The editor goes first: it uses the lexer.
  delete editor_;
}

void TtvmodScriptForm::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  editor_ = new QsciScintilla(this);
  editor_->setObjectName(QStringLiteral("edtScript"));
  editor_->setAccessibleName(Utf8ToQString("Текст сценария"));
  // The lexer is given its fonts and colours before SetUpEditor attaches it to the editor.
  SetUpLexer();
  SetUpEditor();
  layout->addWidget(editor_, 1);

  lblCompileError_ = new QLabel(this);
  lblCompileError_->setObjectName(QStringLiteral("lblCompileError"));
  lblCompileError_->setAccessibleName(Utf8ToQString("Ошибка сценария"));
  lblCompileError_->setWordWrap(true);
  lblCompileError_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblCompileError_->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold; padding: 3px"));
  lblCompileError_->hide();
  layout->addWidget(lblCompileError_);

  stbStatus_ = new QStatusBar(this);
  stbStatus_->setObjectName(QStringLiteral("stbStatus"));
  stbStatus_->setSizeGripEnabled(false);
  pnlCaret_ = new QLabel(stbStatus_);
  pnlCaret_->setObjectName(QStringLiteral("pnlCaret"));
  pnlCaret_->setAccessibleName(Utf8ToQString("Позиция курсора"));
  pnlCaret_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  pnlCaret_->setFixedWidth(kCaretPanelWidth);
  auto* second = new QLabel(stbStatus_);
  second->setFixedWidth(kSecondPanelWidth);
  stbStatus_->addWidget(pnlCaret_);
  stbStatus_->addWidget(second);
  layout->addWidget(stbStatus_);
  // Focus given to the form lands in the editor, so typing can start at once.
  setFocusProxy(editor_);

  connect(editor_, &QsciScintilla::cursorPositionChanged, this, &TtvmodScriptForm::UpdateStatus);
  connect(editor_, &QsciScintilla::selectionChanged, this, &TtvmodScriptForm::UpdateStatus);
  connect(editor_, &QsciScintilla::textChanged, this, [this] {
    UpdateStatus();
    // Starting a running timer begins its interval anew, so the script is compiled after a pause
    // in typing and not at every key.
    compileTimer_.start();
  });
}

void TtvmodScriptForm::SetUpLexer() {
  // "Courier New" where the desktop has it, else its fixed-pitch stand-in.
  QFont font(QStringLiteral("Courier New"), 10);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  QsciLexerPascal& lexer = *lexer_;
  lexer.setDefaultPaper(Qt::black);
  lexer.setDefaultColor(Qt::white);
  lexer.setDefaultFont(font);
  // Style -1 stands for all styles. These calls must come before the colour table below, or they
  // would overwrite its entries with white.
  lexer.setPaper(Qt::black, -1);
  lexer.setColor(Qt::white, -1);
  // Every style in the one plain font: comments and directives not italic.
  lexer.setFont(font, -1);
  struct TStyleColour {
    int style;
    QColor colour;
  };
  const TStyleColour colours[] = {
      {QsciLexerPascal::Keyword, QColor(0, 255, 255)},
      {QsciLexerPascal::Identifier, QColor(0, 255, 0)},
      {QsciLexerPascal::Comment, QColor(192, 192, 192)},
      {QsciLexerPascal::CommentParenthesis, QColor(192, 192, 192)},
      {QsciLexerPascal::CommentLine, QColor(192, 192, 192)},
      {QsciLexerPascal::PreProcessor, QColor(0, 128, 0)},
      {QsciLexerPascal::PreProcessorParenthesis, QColor(0, 128, 0)},
      {QsciLexerPascal::Number, QColor(255, 0, 255)},
      {QsciLexerPascal::HexNumber, QColor(255, 0, 255)},
      {QsciLexerPascal::SingleQuotedString, QColor(255, 255, 0)},
      {QsciLexerPascal::UnclosedString, QColor(255, 255, 0)},
      {QsciLexerPascal::Character, QColor(255, 255, 0)},
      {QsciLexerPascal::Operator, QColor(0, 255, 255)},
      {QsciLexerPascal::Asm, QColor(255, 255, 255)},
  };
  for (const TStyleColour& c : colours)
    lexer.setColor(c.colour, c.style);
  // Package words (contains, requires, package) are no keywords of scripts:
  // keywords are coloured wherever they stand.
  lexer.setSmartHighlighting(false);
}

void TtvmodScriptForm::SetUpEditor() {
  QsciScintilla& editor = *editor_;
  editor.setUtf8(true);
  // Matches the "\n" with which LoadFromModifier joins the lines and at which Lines() splits them.
  editor.setEolMode(QsciScintilla::EolUnix);
  editor.setLexer(lexer_.get());
  editor.setFrameStyle(QFrame::NoFrame);
  editor.viewport()->setCursor(Qt::IBeamCursor);
  editor.setPaper(Qt::black);
  editor.setColor(Qt::white);
  editor.setCaretForegroundColor(Qt::white);
  editor.setSelectionBackgroundColor(Qt::white);
  editor.setSelectionForegroundColor(Qt::black);
  editor.setMarginsBackgroundColor(Qt::black);
  editor.setMarginsForegroundColor(QColor(192, 192, 192));
  // Both margins are given no width. The error marker needs none, since it colours the background
  // of the line itself.
  editor.setMarginWidth(0, 0);
  editor.setMarginWidth(1, 0);
  editor.setEdgeMode(QsciScintilla::EdgeNone);
  editor.setTabWidth(kTabWidth);
  editor.setIndentationWidth(kTabWidth);
  editor.setIndentationsUseTabs(false); // tabs become blanks
  editor.setAutoIndent(true);
  editor.setTabIndents(true);         // smart tabs
  editor.setBackspaceUnindents(true); // smart tab deletion
  // The caret may go past the end of a line.
  editor.SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                       QsciScintillaBase::SCVS_USERACCESSIBLE);
  // The line of the first compile error gets a dark red background.
  errorMarker_ = editor.markerDefine(QsciScintilla::Background);
  editor.setMarkerBackgroundColor(QColor(128, 0, 0), errorMarker_);
}

void TtvmodScriptForm::LoadFromModifier() {
  const AnsiStringList lines = ScriptModifier(Modifier()).Script();
  // Checked before the editor is touched, so a refused script leaves the shown text as it was.
  RefuseNul(lines);
  editor_->setText(ToQString(JoinStrings(lines, "\n")));
  editor_->setReadOnly(!Editable());
  editor_->setCursorPosition(0, 0);
  UpdateStatus();
  // Setting the text above can start the timer through textChanged; compiling here shows the
  // result at once and stops that timer, so loading does not compile twice.
  CompileNow();
}

AnsiStringList TtvmodScriptForm::Lines() const {
  AnsiStringList lines;
  // Splitting undoes the join: "begin\n\nend." gives the three lines "begin", "" and "end.". A
  // line break at the very end yields one more empty line, and an empty text yields a single empty
  // line.
  for (QString line : editor_->text().split(QLatin1Char('\n'))) {
    // The CR has to go before the blanks: in "x := 1; \r" it would otherwise hide the blank from
    // the loop below.
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    // Blanks at the ends of lines are trimmed, as the editor trims them.
    while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
      line.chop(1);
    lines.push_back(FromQString(line));
  }
  return lines;
}

void TtvmodScriptForm::SaveToModifier() {
  const AnsiStringList lines = Lines();
  // Throws before SetScript is reached, so the modifier keeps its old script when the text is
  // refused.
  RefuseNul(lines);
  ScriptModifier(Modifier()).SetScript(lines);
}

// Takes the same path as typing: the change starts the timer, and the error display follows after
// the delay unless CompileNow is called directly.
void TtvmodScriptForm::SetText(const QString& text) {
  editor_->setText(text);
}

void TtvmodScriptForm::CompileNow() {
  // This call covers the current text, so a compile still waiting on the timer is no longer
  // needed.
  compileTimer_.stop();
  try {
    const AnsiStringList lines = Lines();
    RefuseNul(lines);
    // The check uses an engine of its own and drops the compiled result; what counts is whether an
    // exception comes. The modifier's kept engine and compiled script are not touched.
    std::unique_ptr<TtvScriptVM> engine = CreateRegisteredObject<TtvScriptVM>("tvPascalScriptVM");
    engine->Compile(lines);
    ShowError(QString(), 0);
  } catch (const EScriptCompileError& e) {
    // Caught ahead of its base class ETavoError, whose handler has no line to pass and marks
    // nothing.
    ShowError(AfterFirstLine(e.Message()), e.Line());
  } catch (const ETavoError& e) {
    ShowError(ToQString(e.Message()), 0);
  }
}

void TtvmodScriptForm::ShowError(const QString& text, int line) {
  // The old mark is removed first, so at most one line is marked, and none once the script
  // compiles.
  editor_->markerDeleteAll(errorMarker_);
  markedLine_ = 0;
  if (line > 0 && line <= editor_->lines()) {
    editor_->markerAdd(line - 1, errorMarker_);
    markedLine_ = line;
  }
  lblCompileError_->setText(text);
  lblCompileError_->setVisible(!text.isEmpty());
}

QString TtvmodScriptForm::CompileError() const {
  // Asks for the label's own hidden state, because isVisible() would also be false while the form
  // itself is not shown.
  return lblCompileError_->isHidden() ? QString() : lblCompileError_->text();
}

QString TtvmodScriptForm::CaretText() const {
  return pnlCaret_->text();
}

void TtvmodScriptForm::UpdateStatus() {
  int line = 0;
  int index = 0;
  editor_->getCursorPosition(&line, &index);
  // The editor counts from 0, so the start of the text reads "1:1". The blanks at the end keep the
  // right-aligned text off the panel's edge.
  pnlCaret_->setText(QStringLiteral("%1:%2   ").arg(line + 1).arg(index + 1));
}
