// SPDX-License-Identifier: GPL-3.0-or-later
#include "mod/tavoVisual/tvTestProfileSelectorForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "mod/tavoBase/profiles/tvTestProfile.h"
#include "mod/tavoBase/profiles/tvTestProfileCollection.h"
#include "mod/uniShell/UiText.h"
#include "tech/Bag/BagObjects.h"

// Offers one profile out of a private copy of a collection and shows the chosen one's description
// below. The constructor makes sure the copy has at least one entry and fills the combo box in
// collection order, so a combo index is also a collection index. ChosenProfile relies on that
// match, and ShowDescription goes through ChosenProfile whenever the index changes.
TtvTestProfileSelectorForm::TtvTestProfileSelectorForm(const TtvTestProfileCollection& collection,
                                                       QWidget* parent)
    : QWidget(parent), profiles_(CloneObject(collection)) {
  setObjectName(QStringLiteral("tvTestProfileSelectorForm"));
  // An empty copy gets one standard profile, so index 0 exists for everything below; the caller's
  // collection is not touched.
  if (profiles_->Count() == 0) {
    TtvTestProfile standard;
    standard.SetStandard();
    profiles_->Add(standard);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(Utf8ToQString("Профиль тестирования:"), this);
  cbProfile_ = new QComboBox(this);
  cbProfile_->setObjectName(QStringLiteral("cbProfile"));
  cbProfile_->setAccessibleName(Utf8ToQString("Профиль тестирования"));
  label->setBuddy(cbProfile_);
  for (int i = 0; i < profiles_->Count(); ++i)
    cbProfile_->addItem(ToQString(profiles_->DisplayTitles(i)));
  cbProfile_->setCurrentIndex(0);
  cbProfile_->setEnabled(profiles_->Count() > 1);
  meDescription_ = new QPlainTextEdit(this);
  meDescription_->setObjectName(QStringLiteral("meDescription"));
  meDescription_->setAccessibleName(Utf8ToQString("Описание профиля"));
  meDescription_->setReadOnly(true);
  layout->addWidget(label);
  layout->addWidget(cbProfile_);
  layout->addWidget(meDescription_, 1);
  // Connected after the items are in, so filling the box does not trigger ShowDescription; the
  // call below shows the first description.
  connect(cbProfile_, &QComboBox::currentIndexChanged, this,
          &TtvTestProfileSelectorForm::ShowDescription);
  ShowDescription();
}

TtvTestProfileSelectorForm::~TtvTestProfileSelectorForm() = default;

int TtvTestProfileSelectorForm::ProfileCount() const {
  return profiles_->Count();
}

std::unique_ptr<TtvTestProfile> TtvTestProfileSelectorForm::ChosenProfile() const {
  // currentIndex() is -1 when nothing is selected; that falls back to entry 0.
  return profiles_->Profiles(std::max(cbProfile_->currentIndex(), 0));
}

void TtvTestProfileSelectorForm::ShowDescription() {
  AnsiStringList lines;
  ChosenProfile()->Describe(lines);
  QStringList text;
  for (const AnsiString& line : lines)
    text << ToQString(line);
  meDescription_->setPlainText(text.join(QLatin1Char('\n')));
  QTextCursor cursor = meDescription_->textCursor();
  cursor.movePosition(QTextCursor::Start);
  meDescription_->setTextCursor(cursor);
}
