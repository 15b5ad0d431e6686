#include "platform/gui/guiapp.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include "testsupport/qtapplication.h"

namespace platform {
namespace {

// The texts that Qt itself shows inside the programs: a dialog's standard buttons, and the
// file dialog's name for the whole machine, which a user met in English before.
TEST(QtTranslationsTest, QtsOwnTextsAreFinnish) {
  QApplication& app = testsupport::GuiApplication();
  ASSERT_TRUE(LoadQtTranslations()) << "Qt's Finnish translation (qt6-translations-l10n) is installed";
  QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().toStdString(), "&Kyllä");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "Peru");
  EXPECT_EQ(QFileSystemModel().myComputer().toString().toStdString(), "Tietokone");

  // The other tests of this program see Qt's texts as they were.
  for (QTranslator* translation : app.findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translation);
    delete translation;
  }
}

}  // namespace
}  // namespace platform
