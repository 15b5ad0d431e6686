#include "orviko/dialogs/animationfiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "orviko/core/resstring.h"
#include "orviko/core/textnumbers.h"

namespace {

constexpr const char* kGifExtension = ".gif";

// The folder of the last save, for the next one in the same run.
QString& LastFolder() {
  static QString folder = QDir::homePath();
  return folder;
}

// The dialog's own widgets rather than the desktop's, so that it looks and behaves the same
// everywhere; the name gets its extension before the dialog checks whether it replaces a file.
class AnimationFileDialog : public QFileDialog {
 public:
  AnimationFileDialog(QWidget* owner, const std::string& seriesName)
      : QFileDialog(owner, QString::fromUtf8(ResString(textnumber::kSaveLoopCaption).Text()), LastFolder(),
                    QString::fromUtf8(ResString(textnumber::kSaveLoopFilter).Text())) {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // A series name is no path, whatever it holds.
    QString offered = QString::fromStdString(WithGifExtension(seriesName));
    selectFile(offered.replace(QLatin1Char('/'), QLatin1Char('_')));
  }

 protected:
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (chosen.size() == 1) {
      const QString named = QString::fromStdString(WithGifExtension(chosen.front().toStdString()));
      if (named != chosen.front()) selectFile(named);
    }
    QFileDialog::accept();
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
