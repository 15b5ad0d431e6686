// "Tuoteluettelo", dialog 8: the products of the weather service, ordered ones (series of the
// catalogue) and offered ones (catalogue files delivered by the service), sorted by product
// letter. The user orders and cancels products, reads a product's information text and sets,
// per ordered product, how long its images stay and how many are fetched at a time; leaving a
// line whose settings were changed asks whether to save them. It has no cancel command:
// "&Peruuta" cancels an order.
#pragma once

#include <map>
#include <string>

#include <QPointer>

#include "orviko/model/modeflags.h"
#include "orviko/widgets/bordlg.h"

class ProductCatalogueDialog : public bordlg_ZEF {
  Q_OBJECT

 public:
  // `flags`: InteractiveLocal allows ordering, cancelling and the retention settings,
  // InteractiveFetch with it the fetch count.
  ProductCatalogueDialog(QWidget* parent, const ModeFlags& flags);

  // Runs modally until Ok or the close box; the result means nothing.
  int Run() { return execute(); }

 protected:
  void setupWindow() override;
  void handleCommand(int id, int notify) override;

 private:
  void fillList();
  char selectedLetter() const;
  int selectedSeries() const;
  void showSelectionSettings();
  void showRetention(int series);
  void applyEditRule();
  void saveLine(int index);
  void order();
  void cancelOrder();
  void showInformation();
  void openInViewer(const std::string& viewer, const std::string& path);

  ModeFlags flags_;
  std::string lists_;           // [Sarjat] Luettelot as the list was last filled
  int rememberedLine_{0};       // the line whose settings the controls show
  bool skipNextSave_{false};    // set by "&Tilaa": the next change of line saves nothing
  std::map<char, QPointer<bordlg_ZEF>> information_;  // the products' information windows
};
