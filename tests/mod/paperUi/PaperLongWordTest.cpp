// SPDX-License-Identifier: GPL-3.0-or-later
// A "word" of millions of letters (a pasted hash, a run of one key held down)
// is laid out, painted, clicked and typed into at a cost in proportion to its
// length, and the characters of it that are shown are where the caret and the
// mouse find them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <atomic>

#include "PaperUiTestSupport.h"
#include "TypeText.h"
#include "mod/paper/PaperObject.h"
#include "mod/uniShell/UiText.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVO_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVO_HEAP_HOOKS 1
#endif
#endif

#ifdef TAVO_HEAP_HOOKS
// The sanitizer's allocator interface (GCC installs no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace {

#ifdef TAVO_HEAP_HOOKS
// The heap's growth over what it held when measuring began: every allocation
// and release is heard through the sanitizer's hooks.
std::atomic<bool> measuring{false};
std::atomic<long long> heapDelta{0};
std::atomic<long long> heapPeak{0};

void OnMalloc(const volatile void*, size_t size) {
  if (!measuring.load(std::memory_order_relaxed))
    return;
  const long long now =
      heapDelta.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
  long long peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
}

void OnFree(const volatile void* pointer) {
  if (measuring.load(std::memory_order_relaxed))
    heapDelta.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(pointer)));
}

class THeapPeak {
public:
  THeapPeak() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    EXPECT_TRUE(installed);
    heapDelta = 0;
    heapPeak = 0;
    measuring = true;
  }
  ~THeapPeak() { measuring = false; }
  long long Bytes() const { return heapPeak.load(); }
};
#endif

QString RepeatedLetter(QChar letter, int count) {
  return QString(count, letter);
}

void PaintView(TPaperViewer& viewer) {
  QImage view(viewer.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&view);
  viewer.PaintContent(painter, QRect(QPoint(0, 0), view.size()));
}

} // namespace

TEST(PaperLongWord, ShownCharactersStandWhereTheCaretAndTheMouseFindThem) {
  const int length = 5000;
  TPaper paper;
  paper.Add(std::make_unique<TTPO>(FromQString(
      QStringLiteral("ab ") + RepeatedLetter(QLatin1Char('m'), length) + QStringLiteral(" cd"))));
  std::unique_ptr<TPaperViewer> viewer = MakeViewer(paper, 300);
  EXPECT_EQ(LineTexts(*viewer).size(), 3u) << "the long word stands alone in its line";
  const int advance = QFontMetrics(viewer->font()).horizontalAdvance(QLatin1Char('m'));
  const TPaperLayout& layout = viewer->Layout();
  for (const int k : {0, 1, 10, 30}) {
    SCOPED_TRACE(k);
    const int position = 3 + k;
    EXPECT_EQ(layout.CaretRect(position).x() + 1, viewer->Margin() + k * advance);
    EXPECT_EQ(layout.PositionAt(viewer->Margin() + k * advance + 1, 1), position);
    EXPECT_EQ(layout.PositionAt(viewer->Margin() + k * advance + advance - 1, 1), position + 1)
        << "the right half of a letter stands for the position after it";
  }
  EXPECT_EQ(layout.CaretRect(3 + length).x() + 1, viewer->Margin() + length * advance);

  // What is shown of it is painted: the first letters' columns hold ink.
  QImage view(300, 60, QImage::Format_RGB32);
  view.fill(Qt::white);
  {
    QPainter painter(&view);
    viewer->PaintContent(painter, view.rect());
  }
  const int middle = layout.Line(1).Top() + layout.Line(1).Height() / 2;
  int inked = 0;
  for (int x = viewer->Margin(); x < 290; ++x)
    for (int y = middle - 4; y <= middle + 4; ++y)
      inked += qGray(view.pixel(x, y)) < 128;
  EXPECT_GT(inked, (290 - viewer->Margin()) / advance) << "about one dark pixel a letter at least";
}

TEST(PaperLongWord, OpeningAndTypingIntoAWordOfMillionsOfLettersTakesMemoryInProportion) {
#ifndef TAVO_HEAP_HOOKS
  GTEST_SKIP() << "the heap is measured through the address sanitizer's hooks";
#else
  const int length = 2 << 20;
  TPaper paper;
  paper.Add(std::make_unique<TTPO>(FromQString(RepeatedLetter(QChar(0x448), length))));
  long long peak = 0;
  {
    THeapPeak heap;
    std::unique_ptr<TPaperViewer> viewer = MakeViewer(paper, 400, 200);
    PaintView(*viewer);
    viewer->MoveCaret(length, false);
    for (const char* letter : {"a", "б", "c", "д", "e", "ф", "g", "х", "i", "ц"}) {
      TypeText(viewer.get(), letter);
      PaintView(*viewer);
    }
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(100, 10));
    PaintView(*viewer);
    EXPECT_EQ(paper.Length(), length + 10);
    peak = heap.Bytes();
  }
  // The paper's own bytes, the text as the window's characters (two bytes
  // each) while it is laid out, a copy or two while a letter goes in.
  EXPECT_LT(peak, 12LL * length) << "peak heap " << peak << " bytes for " << length << " letters";
#endif
}
