#include "orviko/dialogs/animationfiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "orviko/core/messagedialog.h"
#include "orviko/core/resstring.h"
#include "orviko/core/textnumbers.h"

namespace {

constexpr const char* kGifExtension = ".gif";

QString Text(int number) { return QString::fromUtf8(ResString(number).Text()); }

// The folder of the last save, for the next one in the same run.
QString& LastFolder() {
  static QString folder = QDir::homePath();
  return folder;
}

// The dialog's own widgets rather than the desktop's, so that it looks and behaves the same
// everywhere and speaks the program's language. The name gets its extension before anything
// is decided about it, and replacing a file is asked in the program's own message dialog.
class AnimationFileDialog : public QFileDialog {
 public:
  AnimationFileDialog(QWidget* owner, const std::string& seriesName)
      : QFileDialog(owner, Text(textnumber::kSaveLoopCaption), LastFolder(), Text(textnumber::kSaveLoopFilter)) {
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setLabelText(QFileDialog::LookIn, Text(textnumber::kLookInLabel));
    setLabelText(QFileDialog::FileName, Text(textnumber::kFileNameLabel));
    setLabelText(QFileDialog::FileType, Text(textnumber::kFileTypeLabel));
    setLabelText(QFileDialog::Accept, Text(textnumber::kSaveButtonText));
    setLabelText(QFileDialog::Reject, Text(textnumber::kCancelText));
    // A series name is no path, whatever it holds.
    QString offered = QString::fromStdString(WithGifExtension(seriesName));
    selectFile(offered.replace(QLatin1Char('/'), QLatin1Char('_')));
  }

 protected:
  void accept() override {
    const QStringList chosen = selectedFiles();
    // A folder typed in is opened, and a choice that is no one file is the dialog's own business.
    if (chosen.size() != 1 || QFileInfo(chosen.front()).isDir()) return QFileDialog::accept();
    const QString named = QString::fromStdString(WithGifExtension(chosen.front().toStdString()));
    if (named != chosen.front()) selectFile(named);
    if (QFileInfo(named).isFile() && !askToReplace(named)) return;
    QFileDialog::accept();
  }

 private:
  bool askToReplace(const QString& path) {
    const ResString question =
        FormatText(ResString(textnumber::kReplaceFileQuestion).Text(), {path.toStdString().c_str()});
    return MessageDialog(ResString(textnumber::kSaveLoopCaption).Text(), question.Text(), 0, true, this);
  }
};

}  // namespace

std::string WithGifExtension(const std::string& name) {
  const bool has = QString::fromStdString(name).endsWith(QLatin1String(kGifExtension), Qt::CaseInsensitive);
  return has ? name : name + kGifExtension;
}

std::string AskAnimationFile(QWidget* owner, const std::string& seriesName) {
  AnimationFileDialog dialog(owner, seriesName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().size() != 1) return {};
  const QString path = dialog.selectedFiles().front();
  LastFolder() = QFileInfo(path).absolutePath();
  return path.toStdString();
}
