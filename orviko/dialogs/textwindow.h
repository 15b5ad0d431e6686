// The text window ("Pilvikko - Teksti"): the whole text that accompanies the current frame in a
// read-only, scrollable text control, with a menu to copy from it and to choose its font family
// and size. The animation window opens, places and feeds it.
#pragma once

#include <QWidget>

class QMenuBar;
class QPlainTextEdit;

class TextWindow : public QWidget {
  Q_OBJECT

 public:
  // Font family choices (menu commands) and size choices; a size choice s gives a font
  // s - 168 pixels high.
  static constexpr int kRoman = 170;
  static constexpr int kSwiss = 171;
  static constexpr int kFixed = 172;
  static constexpr int kSmallestSize = 181;
  static constexpr int kNormalSize = 185;
  static constexpr int kLargestSize = 195;

  // A window of `size` (a zero width reads as 480, a zero height as 300) owned by `owner`. Choices outside
  // the menu's ranges fall back to Swiss and the normal size.
  TextWindow(QWidget* owner, const char* caption, QSize size, int familyChoice, int sizeChoice);
  ~TextWindow() override;

  void SetText(const char* text);
  int FamilyChoice() const { return family_; }
  int SizeChoice() const { return size_; }
  QPlainTextEdit* TextControl() const { return text_; }
  QMenuBar* Menu() const { return menu_; }

  // A command of the window's menu.
  void Command(int id);

 signals:
  // The window is going away; sent before it is destroyed.
  void Closing(QWidget* window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateCheckMarks();
  void makeFont();

  QMenuBar* menu_{nullptr};
  QPlainTextEdit* text_{nullptr};
  int family_{kSwiss};
  int size_{kNormalSize};
};
