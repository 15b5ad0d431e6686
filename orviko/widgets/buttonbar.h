// ButtonBar: a row or column of picture buttons, the main window's toolbars. A click is
// posted to the parent's command handler as the button's id.
#pragma once

#include <span>
#include <vector>

#include "orviko/widgets/panel.h"
#include "platform/gui/menutemplate.h"  // platform::CommandHandler

namespace platform {
class BitmapButton;
}

class ButtonBar : public Panel {
  Q_OBJECT

 public:
  static constexpr unsigned kVertical = 2;        // buttons in a column instead of a row
  static constexpr unsigned kSelectClicked = 4;   // a click selects the clicked button

  // One button per text, with ids firstId, firstId + 1, ...; selectedId 0 selects none.
  ButtonBar(QWidget* parent, const char* title, unsigned flags, int firstId,
            std::span<const char* const> texts, int buttonWidth, int buttonHeight, int gap,
            int selectedId, platform::CommandHandler command);

  // Frames the button `id` (0 for none) instead of the one framed so far.
  void SelectButton(int id);
  int SelectedButton() const { return selected_; }
  // Sets the caption of button `id`; 0 when the bar has no such button, else 1.
  int SetButtonText(int id, const char* text);
  // A picture says nothing by itself: the words shown when the pointer rests on button `id`.
  void SetButtonToolTip(int id, const QString& text);
  platform::BitmapButton* Button(int id) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The selection frame around a button, in bar coordinates (right and bottom are lines).
  QRect selectionFrame(int id) const;
  void clicked(int id);

  unsigned flags_;
  int firstId_;
  std::vector<platform::BitmapButton*> buttons_;
  int selected_;
  platform::CommandHandler command_;
};
