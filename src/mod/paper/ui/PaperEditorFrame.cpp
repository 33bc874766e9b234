// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/paper/ui/PaperEditorFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "mod/paper/GPO.h"
#include "mod/paper/Paper.h"
#include "mod/paper/ui/ImagePropertiesForm.h"
#include "mod/paper/ui/OpenPictureDialog.h"
#include "mod/paper/ui/PaperEditorIcons.h"
#include "mod/paper/ui/PaperPicture.h"
#include "mod/paper/ui/PaperViewer.h"
#include "mod/uniShell/FileDialogs.h"
#include "mod/uniShell/FormPosition.h"
#include "mod/uniShell/GuardedAction.h"
#include "mod/uniShell/UiText.h"
#include "mod/uniShell/VisualUtils.h"
#include "tech/MiscUtils/Errors.h"
#include "tech/MiscUtils/FastMemoryStream.h"
#include "tech/MiscUtils/OutputFile.h"

// Builds the editing area around one TPaperViewer and keeps its controls in step with it. The
// constructor makes the actions, menus and tool bar while there is still no viewer; SetPaper adds
// the viewer later, so the code has to cope with a null viewer_ until then. UpdateCommands works
// out the enabled states from the viewer and the clipboard, and runs on their signals as well as
// around each command. OnFocusChanged shows or hides the tool bar and tells the owner by signal.
// The picture commands take the viewer's selected picture or insert new ones through dialogs.
TPaperEditorFrame::TPaperEditorFrame(QWidget* parent) : QWidget(parent) {
  BuildUi();
  // This signal covers the whole application, so the slot has to filter out the moves that do not
  // concern this frame.
  connect(qApp, &QApplication::focusChanged, this, &TPaperEditorFrame::OnFocusChanged);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
          &TPaperEditorFrame::UpdateCommands);
  // With no viewer yet, this disables every command that depends on one.
  UpdateCommands();
}

TPaperEditorFrame::~TPaperEditorFrame() {
  // The base destructor moves the focus away from a focused child: by then
  // this frame is only a QWidget and must hear nothing of it.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// The actions are made first because the menus and the tool bar share the same QAction objects:
// one setEnabled or setIcon then shows in both places.
void TPaperEditorFrame::BuildUi() {
  setObjectName(QStringLiteral("PaperEditorFrame"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The commands act on the viewer; their states follow before and after
  // each (the viewer's keys run the same commands, not these actions).
  auto MakeAction = [this](const char* name, const char* caption, const char* hint,
                           std::function<void()> command) {
    return MakeGuardedAction(*this,
                             {.name = name,
                              .caption = Utf8ToQString(caption),
                              .hint = Utf8ToQString(hint),
                              .scope = TShortcutScope::ShownOnly},
                             [this, command = std::move(command)] {
                               UpdateCommands();
                               // The scope guard refreshes the states on every way out, also when
                               // the command throws.
                               const auto after = qScopeGuard([this] { UpdateCommands(); });
                               // This one test covers the commands passed in below, which use the
                               // viewer without checking it themselves.
                               if (viewer_)
                                 command();
                             });
  };
  // Reads the member when a command runs. A copy of the pointer taken here would stay null, as
  // SetPaper has not run yet.
  auto viewer = [this] { return viewer_; };
  actCut_ = MakeAction("actCut", "Вырезать", "Вырезать (Ctrl+X)|Вырезать (Ctrl+X)",
                       [viewer] { viewer()->CutSelection(); });
  actCopy_ = MakeAction("actCopy", "Скопировать", "Скопировать (Ctrl+C)|Скопировать (Ctrl+C)",
                        [viewer] { viewer()->CopySelection(); });
  actPaste_ = MakeAction("actPaste", "Вставить", "Вставить (Ctrl+V)|Вставить (Ctrl+V)",
                         [viewer] { viewer()->PasteFromClipboard(); });
  actDelete_ = MakeAction("actDelete", "Удалить", "Удалить (Del)|Удалить (Del)",
                          [viewer] { viewer()->DeleteSelection(); });
  actSelectAll_ = MakeAction("actSelectAll", "Выделить все", "Выделить все (Ctrl+A)|Выделить все",
                             [viewer] { viewer()->SelectAll(); });
  actInsertPictureFromFile_ = MakeAction("actInsertPictureFromFile", "Вставить рисунок из файла...",
                                         "Вставить рисунок из файла|Вставить рисунок из файла",
                                         [this] { InsertPictureFromFile(); });
  actSavePictureToFile_ = MakeAction("actSavePictureToFile", "Сохранить рисунок в файл...",
                                     "Сохранить рисунок в файл|Сохранить рисунок в файл",
                                     [this] { SavePictureToFile(); });
  actProperties_ = MakeAction("actProperties", "Свойства...", "Свойства|Свойства",
                              [this] { ShowPictureProperties(); });

  // These are the actions that go on the tool bar. Select all appears only in the context menu and
  // gets no icon.
  const std::pair<QAction*, TPaperCommandIcon> icons[] = {
      {actCut_, TPaperCommandIcon::Cut},
      {actCopy_, TPaperCommandIcon::Copy},
      {actPaste_, TPaperCommandIcon::Paste},
      {actDelete_, TPaperCommandIcon::Delete},
      {actInsertPictureFromFile_, TPaperCommandIcon::InsertPicture},
      {actSavePictureToFile_, TPaperCommandIcon::SavePicture},
      {actProperties_, TPaperCommandIcon::Properties},
  };
  for (const auto& [action, icon] : icons)
    action->setIcon(PaperCommandIcon(icon));

  // The shortcuts are the viewer's own keys; the menu only shows them, so they
  // never fire from the actions (two editors in one window would clash).
  const std::pair<QAction*, QKeySequence> shortcuts[] = {
      {actCut_, QKeySequence(Qt::CTRL | Qt::Key_X)},
      {actCopy_, QKeySequence(Qt::CTRL | Qt::Key_C)},
      {actPaste_, QKeySequence(Qt::CTRL | Qt::Key_V)},
      {actDelete_, QKeySequence(Qt::Key_Delete)},
      {actSelectAll_, QKeySequence(Qt::CTRL | Qt::Key_A)},
  };
  for (const auto& [action, keys] : shortcuts) {
    action->setShortcut(keys);
    // With this context a key works only while a widget that carries the action has the focus, and
    // the viewer, where the focus normally is, is given none of these actions here.
    action->setShortcutContext(Qt::WidgetShortcut);
  }

  pmInsert_ = new QMenu(this);
  pmInsert_->setObjectName(QStringLiteral("pmInsert"));
  actInsertHeading_ = pmInsert_->addAction(Utf8ToQString("Вставить:"));
  // A disabled action serves as the heading of the menu; it can't be chosen and UpdateCommands
  // leaves it alone.
  actInsertHeading_->setEnabled(false);
  pmInsert_->addSeparator();
  // The outer call fixes the kind and returns the command; viewer_ is read only when that command
  // runs, behind the null test in MakeAction.
  auto pasteKind = [this](TPasteKind kind) { return [this, kind] { viewer_->PasteKind(kind); }; };
  actPasteFragment_ = MakeAction("actPasteFragment", "  форматированный фрагмент", "",
                                 pasteKind(TPasteKind::Fragment));
  actPasteText_ = MakeAction("actPasteText", "  текст", "", pasteKind(TPasteKind::Text));
  actPasteVectorPicture_ = MakeAction("actPasteVectorPicture", "  векторный рисунок", "",
                                      pasteKind(TPasteKind::VectorPicture));
  actPasteBitmapPicture_ = MakeAction("actPasteBitmapPicture", "  растровый рисунок", "",
                                      pasteKind(TPasteKind::BitmapPicture));
  pmInsert_->addActions(
      {actPasteFragment_, actPasteText_, actPasteVectorPicture_, actPasteBitmapPicture_});
  // The signal comes just before the menu opens, so the states and the default item match the
  // clipboard of that moment.
  connect(pmInsert_, &QMenu::aboutToShow, this, &TPaperEditorFrame::UpdateInsertMenu);

  pmContext_ = new QMenu(this);
  pmContext_->setObjectName(QStringLiteral("pmContext"));
  pmContext_->addActions({actCut_, actCopy_, actPaste_, actDelete_, actSelectAll_});
  pmContext_->addSeparator();
  pmContext_->addActions({actInsertPictureFromFile_, actSavePictureToFile_});
  pmContext_->addSeparator();
  pmContext_->addAction(actProperties_);

  pnlToolBar_ = new QWidget(this);
  pnlToolBar_->setObjectName(QStringLiteral("pnlToolBar"));
  auto* panelLayout = new QHBoxLayout(pnlToolBar_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  tbCommands_ = new QToolBar(pnlToolBar_);
  tbCommands_->setObjectName(QStringLiteral("tbCommands"));
  tbCommands_->setAccessibleName(Utf8ToQString("Команды рисунков и текста"));
  tbCommands_->setIconSize(QSize(16, 16));
  tbCommands_->setFocusPolicy(Qt::NoFocus);
  tbCommands_->addActions({actCut_, actCopy_});
  btnPaste_ = new QToolButton(tbCommands_);
  btnPaste_->setObjectName(QStringLiteral("btnPaste"));
  // The button takes its icon, enabled state and click from the paste action, so a plain click
  // pastes the preferred kind.
  btnPaste_->setDefaultAction(actPaste_);
  btnPaste_->setMenu(pmInsert_);
  // Gives the button a separate arrow that opens the menu of kinds, leaving the main part for the
  // plain paste.
  btnPaste_->setPopupMode(QToolButton::MenuButtonPopup);
  tbCommands_->addWidget(btnPaste_);
  tbCommands_->addAction(actDelete_);
  tbCommands_->addSeparator();
  tbCommands_->addActions({actInsertPictureFromFile_, actSavePictureToFile_});
  tbCommands_->addSeparator();
  // The last button has to be in place before the loop below, which reaches only the buttons that
  // exist by then.
  tbCommands_->addAction(actProperties_);
  // The buttons never take the focus from the viewer: the panel would go.
  for (QToolButton* button : tbCommands_->findChildren<QToolButton*>())
    button->setFocusPolicy(Qt::NoFocus);
  panelLayout->addWidget(tbCommands_);
  panelLayout->addStretch(1);
  // Must stay item 0 of the layout, because SetPaper removes the item at that index to make room
  // for the viewer.
  layout->addStretch(1);
  layout->addWidget(pnlToolBar_);
  // Hidden to match the initial toolBarShown_ of false; OnFocusChanged changes the two together
  // from here on.
  pnlToolBar_->hide();
}

void TPaperEditorFrame::SetPaper(TPaper& paper) {
  // On a second call item 0 would be the first viewer's own layout item, not the stretch.
  TV_ASSERT(viewer_ == nullptr);
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  // The stretch that kept the panel at the bottom gives way to the viewer.
  delete layout->takeAt(0);
  // The frame is the viewer's Qt parent and destroys it, while the paper stays with the caller.
  viewer_ = new TPaperViewer(paper, this);
  viewer_->setObjectName(QStringLiteral("pvPaper"));
  viewer_->setAccessibleName(Utf8ToQString("Содержимое"));
  viewer_->SetSelectable(true);
  viewer_->SetBorder(true);
  viewer_->setFocusPolicy(Qt::StrongFocus);
  // Goes above the panel with stretch factor 1, so the viewer takes the spare height and the panel
  // keeps its own.
  layout->insertWidget(0, viewer_, 1);
  // Giving the focus to the frame puts it in the viewer, which also makes the tool bar appear.
  setFocusProxy(viewer_);
  // Selection and read-only state, with the clipboard connected in the constructor, are the inputs
  // of UpdateCommands, so each of them has to trigger it.
  connect(viewer_, &TPaperViewer::SelectionChanged, this, &TPaperEditorFrame::UpdateCommands);
  connect(viewer_, &TPaperViewer::ReadOnlyChanged, this, &TPaperEditorFrame::UpdateCommands);
  connect(viewer_, &TPaperViewer::ContextMenuRequested, this, &TPaperEditorFrame::OnContextMenu);
  UpdateCommands();
}

void TPaperEditorFrame::UpdateCommands() {
  // Every flag below depends on this one, so without a viewer all of them are false and no viewer
  // call is made.
  const bool exists = viewer_ != nullptr;
  const bool editable = exists && !viewer_->ReadOnly();
  const bool selection = exists && viewer_->SelLength() > 0;
  const TPasteKinds kinds = exists ? viewer_->AvailablePasteKinds() : TPasteKinds();
  const bool picture = exists && viewer_->SelectedPicture() != nullptr;
  // Commands that change the paper need editable; the others do not. In a read-only viewer with a
  // picture selected and a selection length of 1, copy, save, properties and select all are
  // enabled and the rest are off.
  actCut_->setEnabled(editable && selection);
  actDelete_->setEnabled(editable && selection);
  actCopy_->setEnabled(selection);
  actPaste_->setEnabled(editable && kinds.Any());
  actPasteFragment_->setEnabled(editable && kinds.fragment);
  actPasteText_->setEnabled(editable && kinds.text);
  actPasteVectorPicture_->setEnabled(editable && kinds.vectorPicture);
  actPasteBitmapPicture_->setEnabled(editable && kinds.bitmapPicture);
  actInsertPictureFromFile_->setEnabled(editable);
  actSavePictureToFile_->setEnabled(picture);
  actProperties_->setEnabled(picture);
  actSelectAll_->setEnabled(exists);
}

// The kind a plain paste would take is the menu's default item.
void TPaperEditorFrame::UpdateInsertMenu() {
  UpdateCommands();
  QAction* preferred = nullptr;
  // A read-only viewer gets no default item, since every paste is disabled there.
  if (viewer_ && !viewer_->ReadOnly()) {
    if (const std::optional<TPasteKind> kind = viewer_->PreferredPasteKind()) {
      switch (*kind) {
      case TPasteKind::Fragment:
        preferred = actPasteFragment_;
        break;
      case TPasteKind::Text:
        preferred = actPasteText_;
        break;
      case TPasteKind::VectorPicture:
        preferred = actPasteVectorPicture_;
        break;
      case TPasteKind::BitmapPicture:
        preferred = actPasteBitmapPicture_;
        break;
      }
    }
  }
  // A null action clears the default left from the last time the menu was shown.
  pmInsert_->setDefaultAction(preferred);
}

void TPaperEditorFrame::OnFocusChanged(QWidget*, QWidget* now) {
  // Focus moving to another window (a dialog, another program) leaves the
  // panel as it is: the frame keeps its place in its own window.
  if (!now || now->window() != window())
    return;
  // isAncestorOf is false for the widget itself, so the frame is compared separately.
  const bool inside = now == this || isAncestorOf(now);
  // Acts only when the focus crosses the frame's border. Moves between children of the frame match
  // neither branch, so the panel does not flicker and the owner gets no repeated signals.
  if (inside && !toolBarShown_) {
    // Set before anything else, because the setFocus below raises focusChanged again and re-enters
    // this method; with the flag already true, that inner call does nothing.
    toolBarShown_ = true;
    pnlToolBar_->show();
    UpdateCommands();
    emit ControlsShown();
    // When the focus enters by another child, it is passed on to the viewer, whose keys do the
    // editing.
    if (viewer_ && now != viewer_)
      viewer_->setFocus();
  } else if (!inside && toolBarShown_) {
    toolBarShown_ = false;
    pnlToolBar_->hide();
    emit ControlsHidden();
  }
}

void TPaperEditorFrame::OnContextMenu(const QPoint& globalPos, bool fromKeyboard) {
  // The commands work on the viewer's selection, so the menu opens only while the viewer has the
  // focus.
  if (!viewer_ || !viewer_->hasFocus())
    return;
  // A mouse request must lie inside the viewer. One from the keyboard is not tied to a point, so
  // it skips the test.
  if (!fromKeyboard && !viewer_->rect().contains(viewer_->mapFromGlobal(globalPos)))
    return;
  UpdateCommands();
  // The keyboard menu opens at the frame's top left corner. Unlike exec, popup returns at once, so
  // the chosen action runs later from the event loop.
  pmContext_->popup(fromKeyboard ? mapToGlobal(QPoint(0, 0)) : globalPos);
}

void TPaperEditorFrame::InsertPictureFromFile() {
  // Checked here as well as in the action's state, since the method is public and can be called
  // directly.
  if (!viewer_ || viewer_->ReadOnly())
    return;
  TOpenPictureDialogCustom dialog(this);
  if (ShowFileDialog(dialog, FileDialogKind::InsertPicture) != QDialog::Accepted)
    return;
  const QStringList files = dialog.selectedFiles();
  // Collects the pictures apart from the viewer's paper until all of them have been read.
  TPaper pictures;
  {
    // The inner block limits the wait cursor to the reading of the files.
    THourglassCursor wait;
    // Every file is read before anything is inserted: one that fails leaves
    // the paper as it was.
    for (const QString& file : files)
      pictures.Add(PictureFromFile(file));
  }
  // All pictures go in with a single call, in the order in which the dialog lists the files.
  viewer_->InsertPaper(pictures);
}

void TPaperEditorFrame::SavePictureToFile() {
  TGPO* picture = viewer_ ? viewer_->SelectedPicture() : nullptr;
  // A picture without data has nothing to write, so not even the dialog opens.
  if (!picture || !picture->HasData())
    return;
  const QString extension = DescribePaperPicture(*picture).fileExtension;
  QFileDialog dialog(this, Utf8ToQString("Сохранить рисунок в файл"));
  dialog.setObjectName(QStringLiteral("SavePictureDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  SetFileDialogLabels(dialog, Utf8ToQString("Сохранить"));
  QStringList filters;
  if (!extension.isEmpty()) {
    // For the extension "png" the filter reads "Файлы PNG (*.png)", and a name typed as "scheme"
    // is saved as "scheme.png".
    dialog.setDefaultSuffix(extension);
    filters << Utf8ToQString("Файлы %1 (*.%2)").arg(extension.toUpper(), extension);
  }
  // Always offered, and the only filter when the picture's extension is not known.
  filters << Utf8ToQString("Все файлы (*)");
  dialog.setNameFilters(filters);
  // The list is tested too, because constFirst below needs at least one entry.
  if (ShowFileDialog(dialog, FileDialogKind::SavePicture) != QDialog::Accepted ||
      dialog.selectedFiles().isEmpty())
    return;
  TFastMemoryStream image;
  // The image is read fully into memory before the output file is created, so a failure in reading
  // it does not touch the chosen file.
  picture->GetData(image);
  TOutputFile output(ToPath(dialog.selectedFiles().constFirst()));
  output.Stream().WriteBytes(image.ToString());
  // Comes last, so a write that throws never reaches the commit.
  output.Commit();
}

void TPaperEditorFrame::ShowPictureProperties() {
  TGPO* picture = viewer_ ? viewer_->SelectedPicture() : nullptr;
  if (!picture)
    return;
  // The form works on the selected picture itself, not on a copy, and the dialog's result is not
  // used here: whatever changes is the form's own doing.
  TImagePropertiesForm form(*picture, this);
  ShowDialog(form);
}
