// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editing area of one paper inside the question editors: the viewer, a
// tool bar below it that shows while the area has the focus, a context menu,
// and the picture commands (insert from files, save to a file, properties).
#include <QWidget>

#include <functional>

#include "mod/paper/ui/PaperClipboard.h"

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class TPaper;
class TPaperViewer;

class TPaperEditorFrame final : public QWidget {
  Q_OBJECT
public:
  explicit TPaperEditorFrame(QWidget* parent = nullptr);
  ~TPaperEditorFrame() override;
  TPaperEditorFrame(const TPaperEditorFrame&) = delete;
  TPaperEditorFrame& operator=(const TPaperEditorFrame&) = delete;

  // Makes the viewer on the paper (not owned; it must outlive the frame).
  // Allowed once: a second paper is a programming error.
  void SetPaper(TPaper& paper);
  // Null until a paper is set.
  TPaperViewer* Viewer() const { return viewer_; }
  // Whether the tool bar panel shows (while the frame has the focus).
  bool ToolBarShown() const { return toolBarShown_; }

  // The commands' enabled states from the viewer, the selection and the
  // clipboard. They follow every change of those by themselves.
  void UpdateCommands();

  void InsertPictureFromFile();
  void SavePictureToFile();
  void ShowPictureProperties();

signals:
  // The tool bar panel appeared or went (the owner may resize its panel).
  void ControlsShown();
  void ControlsHidden();

private:
  void BuildUi();
  void OnFocusChanged(QWidget* old, QWidget* now);
  void OnContextMenu(const QPoint& globalPos, bool fromKeyboard);
  void UpdateInsertMenu();

  TPaperViewer* viewer_ = nullptr;
  QWidget* pnlToolBar_ = nullptr;
  QToolBar* tbCommands_ = nullptr;
  QToolButton* btnPaste_ = nullptr;
  QMenu* pmContext_ = nullptr;
  QMenu* pmInsert_ = nullptr;
  bool toolBarShown_ = false;

  QAction* actCut_ = nullptr;
  QAction* actCopy_ = nullptr;
  QAction* actPaste_ = nullptr;
  QAction* actDelete_ = nullptr;
  QAction* actSelectAll_ = nullptr;
  QAction* actInsertPictureFromFile_ = nullptr;
  QAction* actSavePictureToFile_ = nullptr;
  QAction* actProperties_ = nullptr;
  QAction* actInsertHeading_ = nullptr;
  QAction* actPasteFragment_ = nullptr;
  QAction* actPasteText_ = nullptr;
  QAction* actPasteVectorPicture_ = nullptr;
  QAction* actPasteBitmapPicture_ = nullptr;
};
