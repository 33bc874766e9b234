// SPDX-License-Identifier: GPL-3.0-or-later
// The object clipboard: whole objects between windows and program copies, and
// every way a clipboard block can be wrong.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <mutex>

#include "TestSupport.h"
#include "mod/tavoBase/framework/tvTest.h"
#include "mod/tavoBase/profiles/tvMarkScale.h"
#include "mod/uniShell/ObjectClipboard.h"
#include "tech/Bag/BagObjects.h"
#include "tech/Bag/BagReader.h"
#include "tech/Bag/BagWriter.h"
#include "tech/ClassReg/ClassRegistry.h"
#include "tech/MiscUtils/FastMemoryStream.h"

// A storable object that reads its first field before it finds the second
// one bad: pasting such a block must not leave the first one behind.
class TClipboardProbe : public TVersionedObjectEx, public IStorable {
public:
  int32_t first = 0;
  int32_t second = 0;
  // The values are read back by position: LoadData asks for integers without naming them, so both
  // methods have to keep the same order.
  void SaveData(TBagWriter& writer) override {
    writer.WriteVersion(1);
    writer.WriteInteger(first, "First");
    writer.WriteInteger(second, "Second");
  }
  void LoadData(TBagReader& reader) override {
    reader.ReadVersion();
    first = reader.ReadInteger();
    second = reader.ReadInteger();
    // Only loading checks the value. Saving accepts a negative one, which lets a test produce a
    // block that fails half-way with SaveData itself.
    if (second < 0)
      throw ETavoError("Bad probe.");
  }
};
TV_CLASS_REF(TClipboardProbe, TVersionedObjectEx);

// Registered, but not storable.
class TPlainClipboardObject : public TVersionedObjectEx {};
TV_CLASS_REF(TPlainClipboardObject, TVersionedObjectEx);

namespace {

void RegisterProbes() {
  // More than one test calls this and each may also run alone, so the registration happens at the
  // first call and later ones do nothing. The module is static and stays alive after the call.
  static std::once_flag once;
  std::call_once(once, [] {
    static TResourceModule module;
    module.Add("classinfo", "ClipboardProbe", "");
    module.Add("classinfo", "PlainClipboardObject", "");
    ClassRegistry().RegisterClasses(
        {ClassRefOf<TClipboardProbe>(), ClassRefOf<TPlainClipboardObject>()}, module);
  });
}

// The numbers beside the marks are the same in every scale, so two scales made here differ only in
// their marks.
std::unique_ptr<TtvMarkScale> MakeScale(const char* lowMark, const char* highMark) {
  auto scale = std::make_unique<TtvMarkScale>();
  scale->SetItems({{Ansi(lowMark), 0.0f}, {Ansi(highMark), 0.75f}});
  return scale;
}

// Puts the count in front as four bytes, lowest first: 300 gives 44, 1, 0, 0, and -1 gives four
// bytes of 0xFF. The count is not compared with the bytes, so the tests can build blocks that
// contradict themselves.
QByteArray WithCount(int32_t count, const QByteArray& bytes) {
  QByteArray block(4, '\0');
  for (int i = 0; i < 4; ++i)
    block[i] = static_cast<char>((static_cast<uint32_t>(count) >> (8 * i)) & 0xFF);
  return block + bytes;
}

// The Bag bytes of the object alone.
QByteArray BagBytes(const TSolidInterfacedObject& object) {
  TFastMemoryStream stream;
  SaveObject(object, stream);
  const AnsiString bytes = stream.ToString();
  // The size is passed along because the bytes may contain zeros, at which a plain C string would
  // end.
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void OfferOnClipboard(const QString& format, const QByteArray& block) {
  // The clipboard takes ownership of the data object, so it is not deleted here.
  auto* data = new QMimeData;
  data->setData(format, block);
  QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST(ObjectClipboard, AnObjectCopiedInOneWindowPastesIntoAnother) {
  const auto copied = MakeScale("неуд.", "отл.");
  CopyObjectToClipboard(*copied);
  EXPECT_TRUE(ClipboardHasObject(ClassRefOf<TtvMarkScale>()));
  // The format depends on the class, so a scale on the clipboard is not offered as a test.
  EXPECT_FALSE(ClipboardHasObject(ClassRefOf<TtvTest>()));

  // The target starts with other marks, so equality afterwards can only come from the paste.
  const auto pasted = MakeScale("2", "5");
  TChangeCounter changes;
  pasted->MainAspect().AddListener(&changes);
  PasteObjectFromClipboard(*pasted);
  // The counter is declared after the scale and destroyed before it, so it has to leave the list
  // of listeners first.
  pasted->MainAspect().RemoveListener(&changes);
  EXPECT_TRUE(ObjectsEqual(*pasted, *copied));
  // Listeners hear of the whole paste once, not once for each part that changed.
  EXPECT_EQ(changes.count, 1);
}

TEST(ObjectClipboard, TheBlockIsTheCountAndTheBagBytesThatAnotherCopyReads) {
  const auto scalePtr = MakeScale("плохо", "хорошо");
  const TtvMarkScale& scale = *scalePtr;
  CopyObjectToClipboard(scale);
  const QString format = ObjectClipboardFormat(ClassRefOf<TtvMarkScale>());
  EXPECT_EQ(format, QStringLiteral("application/x-tavo-duzo_tvMarkScale"));
  const QByteArray block = QGuiApplication::clipboard()->mimeData()->data(format);
  // The expected block is put together here from the count and the separately saved bytes, so the
  // layout itself is checked and not only that a copy can be read back.
  EXPECT_EQ(block, WithCount(static_cast<int32_t>(BagBytes(scale).size()), BagBytes(scale)));

  // What a second running copy puts there: the same bytes, and a block may
  // be longer than its count says.
  OfferOnClipboard(format, block + QByteArray("\0\0\0", 3));
  TtvMarkScale pasted;
  PasteObjectFromClipboard(pasted);
  EXPECT_TRUE(ObjectsEqual(pasted, scale));
}

TEST(ObjectClipboard, EveryBadBlockFailsWithItsMessageAndLeavesTheTargetAsItWas) {
  RegisterProbes();
  const QString format = ObjectClipboardFormat(ClassRefOf<TClipboardProbe>());
  TClipboardProbe bad;
  bad.first = 99;
  bad.second = -1;
  const QByteArray badBytes = BagBytes(bad);
  TClipboardProbe good;
  good.first = 1;
  good.second = 2;
  const QByteArray goodBytes = BagBytes(good);

  // When offered is false the clipboard gets plain text instead of the block, so it is not empty
  // but lacks the format. The other rows carry the format with a block that is wrong in one way.
  struct TCase {
    const char* what;
    bool offered;
    QByteArray block;
    const char* message;
  };
  const TCase cases[] = {
      {"no block of the format", false, {}, "Can't get clipboard data."},
      {"a block that cannot be fetched", true, QByteArray(), "GlobalLock failed."},
      {"fewer than 4 bytes", true, QByteArray("\x05\0\0", 3), "Bad clipboard data."},
      {"a negative count", true, WithCount(-1, goodBytes), "Corrupt clipboard data."},
      {"a count beyond the block", true, WithCount(goodBytes.size() + 1, goodBytes),
       "Corrupt clipboard data."},
      {"a block of another class", true,
       WithCount(static_cast<int32_t>(BagBytes(*MakeScale("a", "b")).size()),
                 BagBytes(*MakeScale("a", "b"))),
       "Corrupt clipboard data."},
      {"an object that fails half-way", true, WithCount(badBytes.size(), badBytes), "Bad probe."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.offered) {
      OfferOnClipboard(format, c.block);
    } else {
      auto* other = new QMimeData;
      other->setText(QStringLiteral("text"));
      QGuiApplication::clipboard()->setMimeData(other);
    }
    TClipboardProbe target;
    // These values occur in none of the blocks. In the half-way case a paste that read straight
    // into the target would leave 99 in the first field.
    target.first = 7;
    target.second = 8;
    EXPECT_TAVO_ERROR(PasteObjectFromClipboard(target), c.message);
    EXPECT_EQ(target.first, 7);
    EXPECT_EQ(target.second, 8);
  }
}

TEST(ObjectClipboard, ObjectsTheFormatCannotHoldAreRefused) {
  RegisterProbes();
  const TPlainClipboardObject plain;
  EXPECT_TAVO_ERROR(CopyObjectToClipboard(plain), "Class TPlainClipboardObject is non-storable.");

  // A class whose name cannot be part of a MIME type has no format.
  class TOddNameRef final : public TClassRef {
  public:
    // The space makes the name unfit for a MIME type. The message shows the name without its
    // leading T.
    TOddNameRef() : TClassRef("Tbad name", typeid(TOddNameRef), nullptr) {}
    bool IsInstance(const TSolidInterfacedObject*) const override { return false; }
    std::unique_ptr<TSolidInterfacedObject> Create() const override { return nullptr; }
  } oddName;
  EXPECT_TAVO_ERROR(ObjectClipboardFormat(oddName),
                    "Can't register clipboard format for class \"bad name\".");
  // Asking whether such an object is there is not an error: the answer is false, where asking for
  // the format throws.
  EXPECT_FALSE(ClipboardHasObject(oddName));
}
