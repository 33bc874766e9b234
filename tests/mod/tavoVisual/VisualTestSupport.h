// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests of the session windows share: a clock the test moves, small
// questions of each kind as a student gets them, and the sample test.
#include <QList>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "mod/tavoVisual/SessionClock.h"

class TQuestion;
class TTestQuestion;
class TBindQuestion;
class TSequenceQuestion;
class TArrangeQuestion;
class TtvTest;
class TtvTestDocument;
class TMainForm;

class TTestClock final : public TSessionClock {
public:
  int64_t TickCount() const override { return ticks; }
  double Now() const override { return now; }
  void AdvanceSeconds(double seconds) { ticks += static_cast<int64_t>(seconds * 1000); }

  int64_t ticks = 1000;
  double now = 46000.5; // 9 December 2025, noon
};

// Registers the viewers once and keeps the main window the document windows need.
void EnsureSessionWindows();

// Student copies: every answer empty, items as listed (texts in UTF-8).
std::unique_ptr<TTestQuestion> MakeChoice(const std::vector<std::string>& options,
                                          bool singleChoice);
std::unique_ptr<TBindQuestion> MakeBind(const std::vector<std::string>& left,
                                        const std::vector<std::string>& right);
std::unique_ptr<TSequenceQuestion> MakeSequence(const std::vector<std::string>& pool);
std::unique_ptr<TArrangeQuestion> MakeArrange(const std::vector<std::string>& categories,
                                              const std::vector<std::string>& pool);

// The bundled sample test.
std::unique_ptr<TtvTestDocument> LoadSample();

// The widget shown at a size, laid out and painted.
void ShowSized(QWidget& widget, int width, int height);

// Stands in for the desktop's browser (QDesktopServices::setUrlHandler).
class TUrlCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> urls;
public slots:
  void Open(const QUrl& url) { urls.append(url); }
};
