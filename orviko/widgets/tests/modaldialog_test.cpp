// Whether a modal dialog holds a window: the dialogs of its own and of its children, and those
// modal to the whole program, but not another window's nor a modeless one.
#include <QDialog>
#include <QTest>

#include <memory>

#include "orviko/widgets/modaldialog.h"
#include "orviko/widgets/tests/widgetstest.h"

namespace {

class ModalDialogTest : public widgetstest::WidgetsTest {};

TEST_F(ModalDialogTest, OnlyADialogThatBlocksTheWindowCounts) {
  QWidget window;
  QWidget* child = new QWidget(&window);
  QWidget other;
  window.show();
  other.show();
  enum class Owner { Window, Child, Other, None };
  struct Case {
    Owner owner;
    Qt::WindowModality modality;
    bool blocks;
  } cases[] = {
      {Owner::Window, Qt::WindowModal, true},   {Owner::Child, Qt::WindowModal, true},
      {Owner::Other, Qt::WindowModal, false},   {Owner::None, Qt::ApplicationModal, true},
      {Owner::Other, Qt::ApplicationModal, true}, {Owner::Window, Qt::NonModal, false},
  };
  EXPECT_FALSE(ModalDialogOpen(&window));
  for (const Case& c : cases) {
    QWidget* owner = c.owner == Owner::Window ? &window
                     : c.owner == Owner::Child ? child
                     : c.owner == Owner::Other ? &other
                                               : nullptr;
    auto dialog = std::make_unique<QDialog>(owner);
    dialog->setWindowModality(c.modality);
    EXPECT_FALSE(ModalDialogOpen(&window)) << "not shown yet";
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(ModalDialogOpen(&window), c.blocks) << int(c.owner) << " " << int(c.modality);
    dialog->hide();
    EXPECT_FALSE(ModalDialogOpen(&window));
  }
}

}  // namespace
