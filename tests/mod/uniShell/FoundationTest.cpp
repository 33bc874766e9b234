// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface foundation: text at the Qt edge, the command guard, and
// the document-window list of the main window.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>

#include <new>

#include "TestSupport.h"
#include "mod/paper/Paper.h"
#include "mod/uniShell/BasicForm.h"
#include "mod/uniShell/ChangeLink.h"
#include "mod/uniShell/MainForm.h"
#include "mod/uniShell/RunGuarded.h"
#include "mod/uniShell/UiText.h"

TEST(UiText, RussianTextCrossesBothWaysAndForeignLettersAreRefused) {
  // Besides letters, the text has a number sign, a dash, quotation marks and ё, which lie outside
  // the main run of the Russian alphabet.
  const AnsiString ansi = Ansi("Контрольная №3 — «ёж»");
  const QString text = ToQString(ansi);
  EXPECT_EQ(text, QString::fromUtf8("Контрольная №3 — «ёж»"));
  EXPECT_EQ(FromQString(text), ansi);

  const QString greek = QString::fromUtf8("αβγ и кириллица");
  EXPECT_FALSE(IsAnsiText(greek));
  // Three foreign letters are enough to refuse the whole text; nothing is replaced or dropped in
  // silence.
  EXPECT_THROW(FromQString(greek), ETavoError);
  // AnsiPart drops just the foreign letters, so the space that followed them now comes first.
  EXPECT_EQ(AnsiPart(greek), QString::fromUtf8(" и кириллица"));
}

TEST(UiText, ValidatorKeepsFieldsToTheCodePage) {
  QLineEdit edit;
  // The field is the validator's parent and deletes it; setValidator alone would not take
  // ownership.
  edit.setValidator(new TAnsiValidator(&edit));
  edit.setFocus();
  edit.insert(QString::fromUtf8("Ответ"));
  // QLineEdit checks the result of an insert with the validator and keeps the old text when it is
  // refused.
  edit.insert(QString::fromUtf8("α"));
  EXPECT_EQ(edit.text(), QString::fromUtf8("Ответ"));
}

TEST(UiText, FileNamesCrossToQtAndBackByteForByte) {
  // Every name must come back byte for byte. Those marked true must also look exactly as Qt
  // decodes them; the others must not contain U+FFFD, because that replacement character would no
  // longer tell which byte it stood for.
  struct Case {
    std::string name;
    bool utf8; // read as Qt reads it
  } cases[] = {
      {"/home/учитель/Контрольная №3.qz2", true},
      {"/tmp/bad\xFF\xFEname.qz2", false},
      {"/tmp/\x80lone continuation", false},
      {"/tmp/cut \xD0", false},                     // a character cut short
      {"/tmp/overlong \xC0\xAF.qz2", false},        // "/" written long
      {"/tmp/surrogate \xED\xA0\x80.qz2", false},   // U+D800 in UTF-8
      {"/tmp/smile \xF0\x9F\x98\x80.qz2", true},    // a pair of surrogates
      {"/tmp/\xF0\x9F\x98\x80\xDC\x80.qz2", false}, // a pair, then a lone byte
      {"/tmp/koi8 \xEB\xCF\xCE\xD4\xD2\xCF\xCC\xD8", false},
  };
  for (const Case& c : cases) {
    const QString shown = FromPath(c.name);
    // native() gives the raw bytes of the path, so the comparison involves no decoding.
    EXPECT_EQ(ToPath(shown).native(), c.name) << c.name;
    if (c.utf8)
      EXPECT_EQ(shown, QFile::decodeName(QByteArray::fromStdString(c.name))) << c.name;
    else
      EXPECT_FALSE(shown.contains(QChar(0xFFFD))) << c.name;
  }
  // What a window shows of an odd name is the readable part around the bytes.
  EXPECT_TRUE(FromPath("/tmp/bad\xFFname.qz2").startsWith(QStringLiteral("/tmp/bad")));
  EXPECT_TRUE(FromPath("/tmp/bad\xFFname.qz2").endsWith(QStringLiteral("name.qz2")));

  // A dropped file's URL keeps the bytes percent-encoded.
  EXPECT_EQ(LocalFileOfUrl(QUrl::fromEncoded("file:///tmp/bad%FFname%20x.qz2")).native(),
            "/tmp/bad\xFFname x.qz2");
  EXPECT_EQ(LocalFileOfUrl(QUrl::fromLocalFile(QString::fromUtf8("/tmp/тест.qz2"))).native(),
            "/tmp/тест.qz2");
  // A URL that is not a local file gives an empty path, not an error.
  EXPECT_TRUE(LocalFileOfUrl(QUrl(QStringLiteral("https://example.org/a.qz2"))).empty());
}

TEST(RunGuarded, EachKindOfErrorShowsItsMessageAndTheProgramGoesOn) {
  std::vector<QString> shown;
  // The handler collects the messages in `shown` instead of opening a box. It holds a reference to
  // that local, so it has to be removed before the test ends.
  SetErrorBoxHandler([&](QWidget*, const QString& text) { shown.push_back(text); });
  EXPECT_TRUE(RunGuarded(nullptr, [] {}));
  EXPECT_FALSE(RunGuarded(nullptr, [] { throw ETavoError(Ansi("Объект не найден.")); }));
  EXPECT_FALSE(RunGuarded(nullptr, [] { TV_ASSERT(1 == 2); }));
  EXPECT_FALSE(RunGuarded(nullptr, [] { throw std::bad_alloc(); }));
  EXPECT_FALSE(RunGuarded(nullptr, [] { throw EAbort(); })); // cancelled: nothing shown
  SetErrorBoxHandler({});
  // Four calls failed but only three messages are expected, since EAbort also returns false yet
  // shows nothing. The test stops here on a wrong count, because the lines below index the list.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], QString::fromUtf8("Объект не найден."));
  // The line number itself is left out of the check, so moving the assertion within the file does
  // not break the test.
  EXPECT_TRUE(shown[1].contains(QStringLiteral("FoundationTest.cpp, line ")))
      << shown[1].toStdString();
  EXPECT_EQ(shown[2], QString::fromUtf8("Недостаточно памяти."));
}

TEST(ChangeLink, ListensForItsLifetimeOnlyToEachKindOfSource) {
  // A versioned object (its main aspect), one named aspect, a paper.
  auto listensForItsLifetime = [](const char* what, auto& source, auto change) {
    TChangeCounter counter;
    {
      // The link lives in this inner block only, and its end has to remove the listener from the
      // source.
      TChangeLink link(source, &counter);
      EXPECT_EQ(source.ListenerCount(), 1) << what;
      change();
    }
    EXPECT_EQ(source.ListenerCount(), 0) << what;
    change();
    // The source changed twice, once during the link's life and once after it. A count of 2 would
    // mean that the link still listened, 0 that it never did.
    EXPECT_EQ(counter.count, 1) << what;
  };
  TVersionedObjectEx object;
  listensForItsLifetime("object", object, [&] { object.Changed(); });
  TAspectController aspect(&object);
  listensForItsLifetime("aspect", aspect, [&] { aspect.Changed(); });
  TPaper paper;
  listensForItsLifetime("paper", paper, [&] { paper.AppendText("x"); });
}

namespace {

class TRefusingForm final : public TBasicForm {
public:
  // `refuse` can be switched between two attempts to close, and `asked` shows how far each attempt
  // got.
  bool refuse = false;
  int asked = 0;
  bool CloseQuery() override {
    ++asked;
    return !refuse;
  }
};

} // namespace

TEST(MainForm, ClosingAllAsksInOrderAndFreesOnlyWhenAllAgree) {
  TMainForm main;
  // The main window must exist before the forms: they are not handed to it here, yet it lists them
  // in the order they were made.
  auto* first = new TRefusingForm;
  auto* second = new TRefusingForm;
  auto* third = new TRefusingForm;
  ASSERT_EQ(main.WindowCount(), 3);
  EXPECT_EQ(main.GetWindow(1), second);
  // Valid indices are 0 to 2, so the count itself is already out of range.
  EXPECT_PROGRAMMING_ERROR(main.GetWindow(3));

  second->refuse = true;
  EXPECT_FALSE(main.CloseAllWindows());
  EXPECT_EQ(main.WindowCount(), 3);
  // The second form's refusal ends the round: the third is never asked, and the first stays open
  // although it agreed.
  EXPECT_EQ(first->asked, 1);
  EXPECT_EQ(second->asked, 1);
  EXPECT_EQ(third->asked, 0);

  second->refuse = false;
  // After this the three pointers must not be used, so only the count of windows is checked.
  EXPECT_TRUE(main.CloseAllWindows());
  EXPECT_EQ(main.WindowCount(), 0);
}
