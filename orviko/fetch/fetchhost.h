// What the fetch cycle needs of the window that owns it: the fetch dialog, the activation kept
// where it is while the modem program starts, and a place to say how a fetch goes.
#pragma once

class ResString;

class FetchHost {
 public:
  virtual ~FetchHost() = default;

  // The fetch dialog: appends the letters of the products the user chose to `letters`. False
  // when the fetch is cancelled (Peruuta, or the dialog ended unanswered).
  virtual bool ChooseProducts(ResString& letters) = 0;
  // Before and after the modem program starts: the window active before it stays active.
  virtual void RememberActiveWindow() = 0;
  virtual void ReactivateWindow() = 0;
  // A file filed into the store (ImageStore::announce).
  virtual void AnnounceArrival(const char* fileName) = 0;
  // How the fetch goes, for the caption line: `text` while the fetch program runs (`running`),
  // then, once what it delivered has been filed, what it brought.
  virtual void ShowFetchStatus(const char* text, bool running) = 0;
};
